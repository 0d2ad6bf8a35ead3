#include "analysis/register_values.h"

#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kLookBack = 8;  // instructions

}  // namespace

bool MayWrite(const cpu::OpcodeInfo& info, char reg) {
    // The routine a call or BRK runs may change any of them.
    if (info.flow == cpu::Flow::Call || info.flow == cpu::Flow::Interrupt) return true;
    switch (reg) {
        case 'A': return (info.writes & cpu::kWritesA) != 0;
        case 'X': return (info.writes & cpu::kWritesX) != 0;
        default: return (info.writes & cpu::kWritesY) != 0;
    }
}

std::int64_t PreviousInstruction(const CodeMap& map, std::int64_t offset) {
    return offset > 0 ? InstructionStart(map, offset - 1) : -1;
}

int ImmediateInRegister(const CodeMap& map, std::int64_t offset, char reg, std::int64_t* loadAt) {
    std::int64_t at = offset;
    for (int i = 0; i < kLookBack; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) return -1;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (LoadedRegister(info) == reg) {
            if (loadAt) *loadAt = at;
            return map.ImmediateAt(at);
        }
        if (MayWrite(info, reg)) return -1;
    }
    return -1;
}

}  // namespace korpel::analysis
