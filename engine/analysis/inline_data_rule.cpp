#include "analysis/inline_data_rule.h"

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

std::int64_t InlineDataEnd(const CodeMap& map, std::int64_t offset) {
    for (std::int64_t o = offset; o < map.Size() && o < offset + 256; ++o) {
        if (map.RoleAt(o) == Role::Opcode || map.RoleAt(o) == Role::Operand || map.ForceAt(o) == Force::Code)
            return -1;
        if (map.Byte(o) == 0) return o + 1;
    }
    return -1;
}

}  // namespace korpel::analysis
