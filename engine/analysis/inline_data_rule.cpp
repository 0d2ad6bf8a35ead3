#include "analysis/inline_data_rule.h"

#include <algorithm>

#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {


// Keeps the accumulator somewhere: a store or a transfer.
bool KeepsAccumulator(const cpu::OpcodeInfo& info) { return info.op == cpu::Op::STA || info.op == cpu::Op::TAX || info.op == cpu::Op::TAY; }

bool EndsFlow(const cpu::OpcodeInfo& info) {
    return (info.flow != cpu::Flow::Next && info.flow != cpu::Flow::Stop) || info.op == cpu::Op::PHA || info.op == cpu::Op::PHP;
}

}  // namespace

bool PullsReturnAddress(const CodeMap& map, std::int64_t routine) {
    constexpr int kLook = 8;  // instructions at the routine's start
    int kept = 0;
    bool pulled = false;
    bool sawTsx = false;
    std::int64_t offset = routine;
    for (int i = 0; i < kLook && map.Fits(offset); ++i) {
        const cpu::OpcodeInfo& info = map.InfoAt(offset);
        if (pulled) {
            if (!KeepsAccumulator(info)) return false;
            pulled = false;
            if (++kept == 2) return true;
        } else if (info.op == cpu::Op::PLA) {
            pulled = true;
        } else if (info.op == cpu::Op::TSX) {
            sawTsx = true;
        } else if (sawTsx && info.mode == cpu::AbsoluteX) {
            const int address = map.OperandAddress(offset);
            if (address >= 0x0101 && address <= 0x0104) return true;
        } else if (EndsFlow(info)) {
            return false;
        }
        offset += info.length;
    }
    return false;
}

InlineShape InlineShapeOf(const CodeMap& map, std::int64_t routine) {
    constexpr int kLook = 48;  // instructions, straight through branches
    InlineShape shape;
    int added = -1;
    bool carrySet = false, indirectLoad = false, leavesByJump = false;
    std::int64_t offset = routine;
    for (int i = 0; i < kLook && map.Fits(offset); ++i) {
        const cpu::OpcodeInfo& info = map.InfoAt(offset);
        const bool afterLoad = indirectLoad;
        indirectLoad = info.op == cpu::Op::LDA && info.mode == cpu::IndirectIndexed;
        if (afterLoad && info.op == cpu::Op::CMP && info.mode == cpu::Immediate) {
            shape.terminator = map.ImmediateAt(offset);
            return shape;
        }
        if (afterLoad && (info.op == cpu::Op::BEQ || info.op == cpu::Op::BNE)) return shape;
        if (info.op == cpu::Op::CLC) carrySet = false;
        if (info.op == cpu::Op::SEC) carrySet = true;
        if (info.op == cpu::Op::ADC && info.mode == cpu::Immediate && added < 0) added = map.ImmediateAt(offset) + (carrySet ? 1 : 0);
        if (info.op == cpu::Op::JMP && info.mode == cpu::Indirect) {
            leavesByJump = true;
            break;
        }
        if (info.op == cpu::Op::RTS || info.op == cpu::Op::RTI || info.op == cpu::Op::BRK || (info.op == cpu::Op::JMP && info.mode == cpu::Absolute)) break;
        offset += info.length;
    }
    if (added > 0 && added < 256) shape.length = leavesByJump ? added - 1 : added;
    return shape;
}

std::int64_t InlineDataEnd(const CodeMap& map, std::int64_t offset, const InlineShape& shape, std::int64_t routine) {
    if (shape.length == 0) return offset;
    const std::int64_t limit = routine > offset ? std::min<std::int64_t>(routine, map.Size()) : map.Size();
    for (std::int64_t o = offset; o < limit && o < offset + 256; ++o) {
        if (map.RoleAt(o) == Role::Opcode || map.RoleAt(o) == Role::Operand || map.ForceAt(o) == Force::Code)
            return -1;
        if (shape.length >= 0 ? o + 1 - offset >= shape.length : map.Byte(o) == shape.terminator) return o + 1;
    }
    return -1;
}

}  // namespace korpel::analysis
