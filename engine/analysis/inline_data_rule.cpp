#include "analysis/inline_data_rule.h"

#include <algorithm>

#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {


// Keeps the accumulator somewhere: a store or a transfer.
bool KeepsAccumulator(const OpcodeInfo& info) { return info.op == Op::STA || info.op == Op::TAX || info.op == Op::TAY; }

bool EndsFlow(const OpcodeInfo& info) {
    return (info.flow != Flow::Next && info.flow != Flow::Stop) || info.op == Op::PHA || info.op == Op::PHP;
}

}  // namespace

bool PullsReturnAddress(const CodeMap& map, std::int64_t routine) {
    constexpr int kLook = 8;  // instructions at the routine's start
    int kept = 0;
    bool pulled = false;
    bool sawTsx = false;
    std::int64_t offset = routine;
    for (int i = 0; i < kLook && map.Fits(offset); ++i) {
        const OpcodeInfo& info = map.InfoAt(offset);
        if (pulled) {
            if (!KeepsAccumulator(info)) return false;
            pulled = false;
            if (++kept == 2) return true;
        } else if (info.op == Op::PLA) {
            pulled = true;
        } else if (info.op == Op::TSX) {
            sawTsx = true;
        } else if (sawTsx && info.mode == AbsoluteX) {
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
        const OpcodeInfo& info = map.InfoAt(offset);
        const bool afterLoad = indirectLoad;
        indirectLoad = info.op == Op::LDA && info.mode == IndirectIndexed;
        if (afterLoad && info.op == Op::CMP && info.mode == Immediate) {
            shape.terminator = map.ImmediateAt(offset);
            return shape;
        }
        if (afterLoad && (info.op == Op::BEQ || info.op == Op::BNE)) return shape;
        if (info.op == Op::CLC) carrySet = false;
        if (info.op == Op::SEC) carrySet = true;
        if (info.op == Op::ADC && info.mode == Immediate && added < 0) added = map.ImmediateAt(offset) + (carrySet ? 1 : 0);
        if (info.op == Op::JMP && info.mode == Indirect) {
            leavesByJump = true;
            break;
        }
        if (info.op == Op::RTS || info.op == Op::RTI || info.op == Op::BRK || (info.op == Op::JMP && info.mode == Absolute)) break;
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
