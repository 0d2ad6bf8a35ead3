#include "analysis/inline_data_rule.h"

#include <cstring>

#include "analysis/mnemonic.h"

namespace korpel::analysis {

namespace {


// Keeps the accumulator somewhere: a store or a transfer.
bool KeepsAccumulator(const OpcodeInfo& info) { return Is(info, "STA") || Is(info, "TAX") || Is(info, "TAY"); }

bool EndsFlow(const OpcodeInfo& info) {
    return info.IsBranch() || Is(info, "RTS") || Is(info, "RTI") || Is(info, "JMP") || Is(info, "JSR") ||
           Is(info, "BRK") || Is(info, "PHA") || Is(info, "PHP");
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
        } else if (Is(info, "PLA")) {
            pulled = true;
        } else if (Is(info, "TSX")) {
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
