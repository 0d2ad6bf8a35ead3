#pragma once

#include <cstdint>

namespace korpel::cpu {

// How the flow goes on after an instruction.
enum class Flow : std::uint8_t {
    Next,       // to the instruction behind it
    Branch,     // to the operand's target when a flag says so, else on to the next
    Jump,       // to the operand's target, or where its pointer says (JMP)
    Call,       // to a subroutine that returns behind the call (JSR)
    Return,     // to where the stack says (RTS, RTI)
    Interrupt,  // into the interrupt handler (BRK)
    Stop,       // nowhere: the processor halts (JAM)
};

// What an instruction does with the memory its operand addresses (for the
// indirect modes: the byte the pointer leads to; the pointer itself is
// always read). None for the modes that address no memory, and for JMP and
// JSR, whose operand is where the flow goes.
enum class MemoryAccess : std::uint8_t { None, Read, Write, ReadModifyWrite };

// The registers an instruction sets, as bits.
inline constexpr std::uint8_t kWritesA = 1;
inline constexpr std::uint8_t kWritesX = 2;
inline constexpr std::uint8_t kWritesY = 4;

// Every mnemonic the decoder knows: the documented 56 in MnemonicTable's
// order, then the undocumented ones. None: no instruction.
enum class Op : std::uint8_t {
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI,
    CLV, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY,
    LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL, ROR, RTI, RTS, SBC, SEC, SED, SEI, STA,
    STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
    ALR, ANC, ANE, ARR, DCP, ISC, JAM, LAS, LAX, LXA, RLA, RRA, SAX, SBX, SHA, SHX,
    SHY, SLO, SRE, TAS,
    None,
};

inline constexpr int kOpCount = static_cast<int>(Op::None);

// What one mnemonic does, whatever its addressing mode; the decoder narrows
// `access` and `writes` to the mode (ASL A writes A and no memory).
struct InstructionFacts {
    const char* mnemonic;  // upper case, three letters
    Flow flow;
    MemoryAccess access;   // in a mode that addresses memory
    std::uint8_t writes;   // kWritesA, kWritesX, kWritesY: registers it sets
};

// Indexed by Op.
extern const InstructionFacts InstructionFactsTable[kOpCount];

// The Op of a mnemonic (three upper-case letters), or Op::None.
Op FindOp(const char* mnemonic);

}  // namespace korpel::cpu
