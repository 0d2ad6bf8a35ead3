#pragma once

#include <cstdint>

#include "analysis/code_map.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

// The opcode offset of the traced instruction just before the one at
// `offset`, or -1 when the byte before is no instruction's last byte.
std::int64_t PreviousInstruction(const CodeMap& map, std::int64_t offset);

// The value register `reg` ('A', 'X' or 'Y') holds when the instruction at
// `offset` starts, when the few instructions before it load it with an
// immediate and nothing later changes it; -1 when that is not known.
// With `loadAt`, also where that load is.
int ImmediateInRegister(const CodeMap& map, std::int64_t offset, char reg, std::int64_t* loadAt = nullptr);

// Whether the instruction may change register `reg` ('A', 'X' or 'Y').
bool MayWrite(const cpu::OpcodeInfo& info, char reg);

// The register a store instruction writes ('A', 'X', 'Y'), or 0.
inline char StoredRegister(const cpu::OpcodeInfo& info) {
    if (!info.IsInstruction()) return 0;
    if (info.op == cpu::Op::STA) return 'A';
    if (info.op == cpu::Op::STX) return 'X';
    if (info.op == cpu::Op::STY) return 'Y';
    return 0;
}

// The register an immediate load fills ('A', 'X', 'Y'), or 0.
inline char LoadedRegister(const cpu::OpcodeInfo& info) {
    if (!info.IsInstruction() || info.mode != cpu::Immediate) return 0;
    if (info.op == cpu::Op::LDA) return 'A';
    if (info.op == cpu::Op::LDX) return 'X';
    if (info.op == cpu::Op::LDY) return 'Y';
    return 0;
}

}  // namespace korpel::analysis
