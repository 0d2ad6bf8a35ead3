#pragma once

namespace korpel::cpu {

// The thirteen 6502 addressing modes; the values index OperandLengthTable.
enum AddressingMode : int {
    Accumulator = 0,
    Implied = 1,
    Immediate = 2,
    ZeroPage = 3,
    ZeroPageX = 4,
    ZeroPageY = 5,
    Absolute = 6,
    AbsoluteX = 7,
    AbsoluteY = 8,
    IndexedIndirect = 9,
    IndirectIndexed = 10,
    Relative = 11,
    Indirect = 12,
};

inline constexpr int kAddressingModeCount = 13;

}  // namespace korpel::cpu
