#include "analysis/table_dispatch.h"

#include <algorithm>

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kGuardLookBack = 8;  // instructions before the load

}  // namespace

int IndexedLoad(const CodeMap& map, std::int64_t at, cpu::AddressingMode& mode) {
    const cpu::OpcodeInfo& info = map.InfoAt(at);
    if (info.op != cpu::Op::LDA || (info.mode != cpu::AbsoluteX && info.mode != cpu::AbsoluteY)) return -1;
    mode = info.mode;
    return map.OperandAddress(at);
}

IndexRange GuardedIndices(const CodeMap& map, std::int64_t load, cpu::AddressingMode mode) {
    IndexRange range;
    char reg = mode == cpu::AbsoluteX ? 'X' : 'Y';
    int carryBranch = 0;  // 1 BCC, 2 BCS seen after the compare
    bool plus = false;
    std::int64_t at = load;
    for (int i = 0; i < kGuardLookBack; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) break;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.op == cpu::Op::BCC) carryBranch = 1;
        else if (info.op == cpu::Op::BCS) carryBranch = 2;
        else if (info.op == cpu::Op::BPL) plus = true;
        if (reg != 'A' && ((reg == 'X' && info.op == cpu::Op::TAX) || (reg == 'Y' && info.op == cpu::Op::TAY))) {
            reg = 'A';
            continue;
        }
        const bool compare = info.mode == cpu::Immediate && ((reg == 'A' && info.op == cpu::Op::CMP) ||
                                                        (reg == 'X' && info.op == cpu::Op::CPX) || (reg == 'Y' && info.op == cpu::Op::CPY));
        if (compare) {
            if (carryBranch == 1) range.first = map.ImmediateAt(at);
            if (carryBranch == 2) range.end = map.ImmediateAt(at);
            return range;
        }
        if (reg == 'A' && info.op == cpu::Op::AND && info.mode == cpu::Immediate) {
            // The index is the value masked: no more than the mask.
            range.end = std::min(range.end, map.ImmediateAt(at) + 1);
            return range;
        }
        if (MayWrite(info, reg)) {
            if (plus && info.op != cpu::Op::JSR) range.first = 0x80;
            return range;
        }
    }
    return range;
}

bool JumpsThrough(const CodeMap& map, int pointer) {
    const std::int64_t opcode = map.OffsetOf(pointer - 1);
    if (opcode >= 0 && map.RoleAt(opcode) == Role::Opcode) {
        const cpu::OpcodeInfo& info = map.InfoAt(opcode);
        if (info.mode == cpu::Absolute && (info.op == cpu::Op::JMP || info.op == cpu::Op::JSR)) return true;
    }
    const std::vector<int>& pointers = map.IndirectPointers();
    return std::find(pointers.begin(), pointers.end(), pointer) != pointers.end();
}

}  // namespace korpel::analysis
