#include "analysis/indirect_jump_rule.h"

#include "analysis/plausible_code.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

std::vector<std::int64_t> IndirectJumpEntries(CodeMap& map) {
    std::vector<std::int64_t> entries;
    for (const std::int64_t o : map.Opcodes()) {
        const OpcodeInfo& info = map.InfoAt(o);
        if (info.mode != Indirect || info.op != Op::JMP) continue;
        const int vector = map.OperandAddress(o);
        // The 6502 takes the high byte from the start of the same page when
        // the vector's low byte is at $xxFF.
        const int highAddress = (vector & 0xFF00) | ((vector + 1) & 0xFF);
        const std::int64_t lo = map.OffsetOf(vector), hi = map.OffsetOf(highAddress);
        if (lo < 0 || hi < 0) continue;
        if (map.RoleAt(lo) != Role::Unknown || map.RoleAt(hi) != Role::Unknown) continue;
        // The vector is data either way: the jump reads it.
        map.SetRole(lo, Role::Data);
        map.SetRole(hi, Role::Data);
        if (map.IsWritten(lo) || map.IsWritten(hi)) continue;
        const std::int64_t entry = map.OffsetOf(map.Byte(lo) | map.Byte(hi) << 8);
        if (entry >= 0 && map.RoleAt(entry) == Role::Unknown && DecodesAsCode(map, entry)) entries.push_back(entry);
    }
    return entries;
}

}  // namespace korpel::analysis
