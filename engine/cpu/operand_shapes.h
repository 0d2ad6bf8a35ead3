#pragma once

#include <cstdint>
#include <string_view>

#include "cpu/addressing_mode.h"

namespace korpel::cpu {

// What an instruction's operand bytes stand for in its mode.
enum class OperandValue : std::uint8_t {
    None,          // no operand (implied, accumulator)
    Byte,          // the one operand byte
    Word,          // the two operand bytes, low first
    BranchTarget,  // the address the signed operand byte leads to
};

// How each mode writes its operand around the value, in the notation of the
// MOS programming manual that every assembler Korpel writes for reads: "LDA
// ($FB),Y" is the mnemonic, a blank, `before`, the value's text, `after`.
// The value's text is the writer's: a number, a name, "<L_0827", another
// form of the number.
struct OperandShape {
    std::string_view before;
    std::string_view after;
    OperandValue value;
    int digits;  // hex digits of the value written as a number; 0 for none
};

// Indexed by AddressingMode: before, after, the value, its digits.
inline constexpr OperandShape kOperandShapes[kAddressingModeCount] = {
    /* Accumulator      ASL         */ {"", "", OperandValue::None, 0},
    /* Implied          RTS         */ {"", "", OperandValue::None, 0},
    /* Immediate        LDA #$05    */ {"#", "", OperandValue::Byte, 2},
    /* ZeroPage         STA $FB     */ {"", "", OperandValue::Byte, 2},
    /* ZeroPageX        LDA $10,X   */ {"", ",X", OperandValue::Byte, 2},
    /* ZeroPageY        LDX $10,Y   */ {"", ",Y", OperandValue::Byte, 2},
    /* Absolute         JSR $FFD2   */ {"", "", OperandValue::Word, 4},
    /* AbsoluteX        LDA $0400,X */ {"", ",X", OperandValue::Word, 4},
    /* AbsoluteY        STA $D800,Y */ {"", ",Y", OperandValue::Word, 4},
    /* IndexedIndirect  LDA ($FB,X) */ {"(", ",X)", OperandValue::Byte, 2},
    /* IndirectIndexed  LDA ($FB),Y */ {"(", "),Y", OperandValue::Byte, 2},
    /* Relative         BNE $C000   */ {"", "", OperandValue::BranchTarget, 4},
    /* Indirect         JMP ($0314) */ {"(", ")", OperandValue::Word, 4},
};

constexpr const OperandShape& ShapeOf(AddressingMode mode) { return kOperandShapes[mode]; }

// The modes whose operand is a whole address, and those whose operand is an
// address in zero page: the same address below $100 has a form in each.
constexpr bool IsAbsoluteMode(AddressingMode mode) { return mode == Absolute || mode == AbsoluteX || mode == AbsoluteY; }
constexpr bool IsZeroPageMode(AddressingMode mode) {
    return mode == ZeroPage || mode == ZeroPageX || mode == ZeroPageY || mode == IndexedIndirect ||
           mode == IndirectIndexed;
}

// Where a branch whose opcode lies at `address` leads with the operand byte
// `displacement`: the address behind the branch plus the signed byte. It may
// lie outside $0000-$FFFF, where the processor wraps it.
constexpr int BranchDestination(int address, std::uint8_t displacement) {
    return address + 2 + static_cast<std::int8_t>(displacement);
}

// The same within 16 bits, where the processor goes.
constexpr int BranchTarget(int address, std::uint8_t displacement) {
    return BranchDestination(address, displacement) & 0xFFFF;
}

// The value an instruction at `address` carries in `mode`, from its
// operand bytes (as many as the mode has): a byte, a word, a branch's
// target; 0 for a mode without an operand.
constexpr int OperandValueOf(AddressingMode mode, const std::uint8_t* operands, int address) {
    switch (ShapeOf(mode).value) {
        case OperandValue::None: return 0;
        case OperandValue::Byte: return operands[0];
        case OperandValue::Word: return operands[0] | operands[1] << 8;
        case OperandValue::BranchTarget: return BranchTarget(address, operands[0]);
    }
    return 0;
}

// The address an instruction's operand names, or -1 where it names none
// (implied, accumulator, immediate).
constexpr int OperandAddress(AddressingMode mode, const std::uint8_t* operands, int address) {
    if (mode == Immediate || ShapeOf(mode).value == OperandValue::None) return -1;
    return OperandValueOf(mode, operands, address);
}

}  // namespace korpel::cpu
