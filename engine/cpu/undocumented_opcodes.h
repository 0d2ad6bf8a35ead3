#pragma once

#include <cstdint>

#include "cpu/addressing_mode.h"

namespace korpel::cpu {

// One undocumented NMOS 6502 opcode: the listing's mnemonic and what each
// assembler calls it. A null assembler mnemonic means that assembler has no
// name that gives back exactly this byte.
struct UndocumentedOpcode {
    std::uint8_t opcode;
    const char* mnemonic;  // upper case, three letters, for the listing
    AddressingMode mode;
    const char* acme;      // ACME with `!cpu 6510`
    const char* tass64;    // 64tass with `.cpu "6502i"`
    const char* ca65;      // ca65 with `.setcpu "6502X"`
    const char* dasm;      // dasm with `processor 6502`
    const char* kickass;   // Kick Assembler with its default `.cpu _6502`
};

inline constexpr int kUndocumentedCount = 105;  // 256 - 151

// Ordered by opcode.
extern const UndocumentedOpcode UndocumentedTable[kUndocumentedCount];

// The row of an opcode byte, or null for a documented opcode.
const UndocumentedOpcode* FindUndocumented(std::uint8_t opcode);

}  // namespace korpel::cpu
