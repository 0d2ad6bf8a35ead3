#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cpu/addressing_mode.h"

namespace korpel::cpu {

// One documented NMOS 6502 opcode.
struct InstructionRecord {
    std::int32_t mnemonic;  // index into MnemonicTable
    std::int32_t mode;      // an AddressingMode
    std::int32_t opcode;    // the instruction's first byte
};

inline constexpr int kMnemonicCount = 56;
inline constexpr int kInstructionCount = 151;
inline constexpr int kTableCapacity = 256;

// Three letters and a terminating NUL each, in alphabetical order.
extern const char MnemonicTable[kMnemonicCount][4];
// Operand bytes that follow the opcode, indexed by AddressingMode.
extern const std::int32_t OperandLengthTable[kAddressingModeCount];
// The instruction set: kInstructionCount records ordered by mnemonic, then mode;
// the rest of the room is zero and never searched.
extern const InstructionRecord InstructionTable[kTableCapacity];

// The record index of an opcode byte (0..255), or -1 when the byte is no
// documented opcode.
int FindOpcode(int opcode);

// Operand bytes of a found record.
int OperandLength(int index);

// Longest instruction text: "LDA ($12),Y".
inline constexpr int kMaxInstructionText = 11;

struct FormattedInstruction {
    // The text, zero-terminated; the room behind it lets writers copy it
    // in fixed-size blocks.
    std::array<char, 16> chars{};
    int width = 0;  // nominal width of the mode, which is also the text's length

    std::string_view Text() const { return {chars.data(), static_cast<std::size_t>(width)}; }
};

// The assembler text of the instruction at record `index`. `operands` holds
// OperandLength(index) bytes; `address` is where the opcode lies and only
// matters for branches, whose target wraps within 16 bits.
FormattedInstruction FormatInstruction(int index, const std::uint8_t* operands, int address);

// The same text for `mnemonic` (three letters and a NUL) in `mode`, its
// operand written as the mode's operand shape (cpu/operand_shapes.h) has it.
FormattedInstruction FormatInstructionText(const char* mnemonic, AddressingMode mode,
                                           const std::uint8_t* operands, int address);

}  // namespace korpel::cpu
