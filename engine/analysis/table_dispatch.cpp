#include "analysis/table_dispatch.h"

#include <algorithm>

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kGuardLookBack = 8;  // instructions before the load

}  // namespace

int IndexedLoad(const CodeMap& map, std::int64_t at, AddressingMode& mode) {
    const OpcodeInfo& info = map.InfoAt(at);
    if (info.op != Op::LDA || (info.mode != AbsoluteX && info.mode != AbsoluteY)) return -1;
    mode = info.mode;
    return map.OperandAddress(at);
}

IndexRange GuardedIndices(const CodeMap& map, std::int64_t load, AddressingMode mode) {
    IndexRange range;
    char reg = mode == AbsoluteX ? 'X' : 'Y';
    int carryBranch = 0;  // 1 BCC, 2 BCS seen after the compare
    bool plus = false;
    std::int64_t at = load;
    for (int i = 0; i < kGuardLookBack; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) break;
        const OpcodeInfo& info = map.InfoAt(at);
        if (info.op == Op::BCC) carryBranch = 1;
        else if (info.op == Op::BCS) carryBranch = 2;
        else if (info.op == Op::BPL) plus = true;
        if (reg != 'A' && ((reg == 'X' && info.op == Op::TAX) || (reg == 'Y' && info.op == Op::TAY))) {
            reg = 'A';
            continue;
        }
        const bool compare = info.mode == Immediate && ((reg == 'A' && info.op == Op::CMP) ||
                                                        (reg == 'X' && info.op == Op::CPX) || (reg == 'Y' && info.op == Op::CPY));
        if (compare) {
            if (carryBranch == 1) range.first = map.ImmediateAt(at);
            if (carryBranch == 2) range.end = map.ImmediateAt(at);
            return range;
        }
        if (reg == 'A' && info.op == Op::AND && info.mode == Immediate) {
            // The index is the value masked: no more than the mask.
            range.end = std::min(range.end, map.ImmediateAt(at) + 1);
            return range;
        }
        if (MayWrite(info, reg)) {
            if (plus && info.op != Op::JSR) range.first = 0x80;
            return range;
        }
    }
    return range;
}

bool JumpsThrough(const CodeMap& map, int pointer) {
    const std::int64_t opcode = map.OffsetOf(pointer - 1);
    if (opcode >= 0 && map.RoleAt(opcode) == Role::Opcode) {
        const OpcodeInfo& info = map.InfoAt(opcode);
        if (info.mode == Absolute && (info.op == Op::JMP || info.op == Op::JSR)) return true;
    }
    const std::vector<int>& pointers = map.IndirectPointers();
    return std::find(pointers.begin(), pointers.end(), pointer) != pointers.end();
}

}  // namespace korpel::analysis
