#include "analysis/register_values.h"

#include <cstring>
#include <string_view>

#include "analysis/mnemonic.h"

namespace korpel::analysis {

namespace {

constexpr int kLookBack = 8;  // instructions

bool In(const char* mnemonic, std::string_view list) {
    // `list` holds three-letter names separated by blanks.
    for (std::size_t i = 0; i + 3 <= list.size(); i += 4)
        if (list.compare(i, 3, mnemonic, 3) == 0) return true;
    return false;
}

}  // namespace

bool MayWrite(const OpcodeInfo& info, char reg) {
    const char* m = info.mnemonic;
    if (Is(info, "JSR") || Is(info, "BRK")) return true;
    switch (reg) {
        case 'A':
            if (info.mode == Accumulator) return true;
            return In(m, "LDA ADC SBC AND ORA EOR PLA TXA TYA LAX SLO RLA SRE RRA ANC ALR ARR ANE LXA LAS ISC");
        case 'X': return In(m, "LDX TAX TSX INX DEX LAX SBX LXA LAS");
        default: return In(m, "LDY TAY INY DEY");
    }
}

std::int64_t PreviousInstruction(const CodeMap& map, std::int64_t offset) {
    return offset > 0 ? InstructionStart(map, offset - 1) : -1;
}

char StoredRegister(const OpcodeInfo& info) {
    if (!info.IsInstruction()) return 0;
    if (Is(info, "STA")) return 'A';
    if (Is(info, "STX")) return 'X';
    if (Is(info, "STY")) return 'Y';
    return 0;
}

char LoadedRegister(const OpcodeInfo& info) {
    if (!info.IsInstruction() || info.mode != Immediate) return 0;
    if (Is(info, "LDA")) return 'A';
    if (Is(info, "LDX")) return 'X';
    if (Is(info, "LDY")) return 'Y';
    return 0;
}

int ImmediateInRegister(const CodeMap& map, std::int64_t offset, char reg, std::int64_t* loadAt) {
    std::int64_t at = offset;
    for (int i = 0; i < kLookBack; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) return -1;
        const OpcodeInfo& info = map.InfoAt(at);
        if (LoadedRegister(info) == reg) {
            if (loadAt) *loadAt = at;
            return map.ImmediateAt(at);
        }
        if (MayWrite(info, reg)) return -1;
    }
    return -1;
}

}  // namespace korpel::analysis
