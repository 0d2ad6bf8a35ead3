#include "cpu/instruction_facts.h"

#include <cstring>

namespace korpel::cpu {

namespace {

constexpr Flow N = Flow::Next;
constexpr MemoryAccess no = MemoryAccess::None;
constexpr MemoryAccess R = MemoryAccess::Read;
constexpr MemoryAccess W = MemoryAccess::Write;
constexpr MemoryAccess RMW = MemoryAccess::ReadModifyWrite;
constexpr std::uint8_t A = kWritesA;
constexpr std::uint8_t X = kWritesX;
constexpr std::uint8_t Y = kWritesY;

}  // namespace

// The documented instructions as the MOS Microcomputers Programming Manual
// and the 6502.org instruction reference (www.6502.org/tutorials/
// 6502opcodes.html) describe them; the undocumented ones as "NMOS 6510
// Unintended Opcodes" (groepaz) and the oxyron opcode table
// (www.oxyron.de/html/opcodes02.html) do. Only A, X and Y count as written
// registers; the stack pointer and the flags are left out.
//
//  mnemonic  flow              memory  registers
const InstructionFacts InstructionFactsTable[kOpCount] = {
    {"ADC", N,                  R,      A},
    {"AND", N,                  R,      A},
    {"ASL", N,                  RMW,    0},  // ASL A: writes A
    {"BCC", Flow::Branch,       no,     0},
    {"BCS", Flow::Branch,       no,     0},
    {"BEQ", Flow::Branch,       no,     0},
    {"BIT", N,                  R,      0},
    {"BMI", Flow::Branch,       no,     0},
    {"BNE", Flow::Branch,       no,     0},
    {"BPL", Flow::Branch,       no,     0},
    {"BRK", Flow::Interrupt,    no,     0},
    {"BVC", Flow::Branch,       no,     0},
    {"BVS", Flow::Branch,       no,     0},
    {"CLC", N,                  no,     0},
    {"CLD", N,                  no,     0},
    {"CLI", N,                  no,     0},
    {"CLV", N,                  no,     0},
    {"CMP", N,                  R,      0},
    {"CPX", N,                  R,      0},
    {"CPY", N,                  R,      0},
    {"DEC", N,                  RMW,    0},
    {"DEX", N,                  no,     X},
    {"DEY", N,                  no,     Y},
    {"EOR", N,                  R,      A},
    {"INC", N,                  RMW,    0},
    {"INX", N,                  no,     X},
    {"INY", N,                  no,     Y},
    {"JMP", Flow::Jump,         no,     0},
    {"JSR", Flow::Call,         no,     0},
    {"LDA", N,                  R,      A},
    {"LDX", N,                  R,      X},
    {"LDY", N,                  R,      Y},
    {"LSR", N,                  RMW,    0},  // LSR A: writes A
    {"NOP", N,                  R,      0},  // the undocumented NOPs with an address read it
    {"ORA", N,                  R,      A},
    {"PHA", N,                  no,     0},
    {"PHP", N,                  no,     0},
    {"PLA", N,                  no,     A},
    {"PLP", N,                  no,     0},
    {"ROL", N,                  RMW,    0},  // ROL A: writes A
    {"ROR", N,                  RMW,    0},  // ROR A: writes A
    {"RTI", Flow::Return,       no,     0},
    {"RTS", Flow::Return,       no,     0},
    {"SBC", N,                  R,      A},
    {"SEC", N,                  no,     0},
    {"SED", N,                  no,     0},
    {"SEI", N,                  no,     0},
    {"STA", N,                  W,      0},
    {"STX", N,                  W,      0},
    {"STY", N,                  W,      0},
    {"TAX", N,                  no,     X},
    {"TAY", N,                  no,     Y},
    {"TSX", N,                  no,     X},
    {"TXA", N,                  no,     A},
    {"TXS", N,                  no,     0},
    {"TYA", N,                  no,     A},
    // Undocumented.
    {"ALR", N,                  R,      A},      // AND #, then LSR A
    {"ANC", N,                  R,      A},      // AND #, carry from bit 7
    {"ANE", N,                  R,      A},      // A = (A | magic) & X & #
    {"ARR", N,                  R,      A},      // AND #, then ROR A
    {"DCP", N,                  RMW,    0},      // DEC, then CMP
    {"ISC", N,                  RMW,    A},      // INC, then SBC
    {"JAM", Flow::Stop,         no,     0},
    {"LAS", N,                  R,      A | X},  // A, X and S = memory & S
    {"LAX", N,                  R,      A | X},  // LDA and LDX
    {"LXA", N,                  R,      A | X},  // A and X = (A | magic) & #
    {"RLA", N,                  RMW,    A},      // ROL, then AND
    {"RRA", N,                  RMW,    A},      // ROR, then ADC
    {"SAX", N,                  W,      0},      // stores A & X
    {"SBX", N,                  R,      X},      // X = (A & X) - #
    {"SHA", N,                  W,      0},      // stores A & X & (high byte + 1)
    {"SHX", N,                  W,      0},      // stores X & (high byte + 1)
    {"SHY", N,                  W,      0},      // stores Y & (high byte + 1)
    {"SLO", N,                  RMW,    A},      // ASL, then ORA
    {"SRE", N,                  RMW,    A},      // LSR, then EOR
    {"TAS", N,                  W,      0},      // S = A & X, stores S & (high byte + 1)
};

Op FindOp(const char* mnemonic) {
    if (mnemonic == nullptr || std::strlen(mnemonic) != 3) return Op::None;
    for (int i = 0; i < kOpCount; ++i) {
        const char* m = InstructionFactsTable[i].mnemonic;
        if (m[0] == mnemonic[0] && m[1] == mnemonic[1] && m[2] == mnemonic[2]) return static_cast<Op>(i);
    }
    return Op::None;
}

}  // namespace korpel::cpu
