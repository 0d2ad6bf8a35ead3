#pragma once

#include <cstdint>
#include <string>

#include "cpu/addressing_mode.h"
#include "cpu/instruction_facts.h"
#include "cpu/instruction_set.h"

namespace korpel::cpu {

// One opcode of the NMOS 6502 as the analysis, the export and the windows see
// it: the documented 151 and, on request, the undocumented 105.
struct OpcodeInfo {
    const char* mnemonic = nullptr;  // upper case ("LDA", "SLO"); null: no instruction
    AddressingMode mode = Implied;
    int length = 1;                  // opcode and operand bytes, 1 to 3
    bool documented = false;         // one of the 151 of InstructionTable
    int cycles = 0;                  // base count
    bool pageCrossExtra = false;     // +1 when an indexed access crosses a page
    Op op = Op::None;                // the mnemonic as a number, for quick compares
    Flow flow = Flow::Next;          // how the flow goes on
    MemoryAccess access = MemoryAccess::None;  // what the addressed memory sees, in this mode
    std::uint8_t writes = 0;         // kWritesA, kWritesX, kWritesY, in this mode
    bool IsInstruction() const { return mnemonic != nullptr; }
    bool IsBranch() const { return mode == Relative; }
    // Whether the operand is an address the flow goes to: a branch, JMP
    // absolute, JSR.
    bool HasTarget() const {
        return flow == Flow::Branch || ((flow == Flow::Jump || flow == Flow::Call) && mode == Absolute);
    }
};

// The entry for an opcode byte. With `undocumented` false only the 151
// documented opcodes are instructions and every other byte gives an entry
// without a mnemonic; the documented entries are the same either way.
const OpcodeInfo& DecodeOpcode(std::uint8_t opcode, bool undocumented);

// "4 cycles, +1 if a page is crossed", "2 cycles, +1 if taken, +1 more if to
// another page"; empty for a byte that is no instruction; "halts the processor"
// for a JAM.
std::string CycleText(const OpcodeInfo& info);

// The instruction text of a decoded opcode, in the listing's notation; for a
// documented opcode exactly what FormatInstruction gives. Empty (width 0) for
// a byte that is no instruction.
FormattedInstruction FormatOpcode(const OpcodeInfo& info, const std::uint8_t* operands, int address);

// Assemblers the export writes for.
enum class Assembler { Acme, Tass64, Ca65, Dasm, KickAss };

// The lower-case mnemonic `assembler` accepts for an undocumented opcode and
// assembles back to exactly that byte, or null when it has none (the export
// then writes the instruction as bytes).
const char* UndocumentedMnemonic(std::uint8_t opcode, Assembler assembler);

}  // namespace korpel::cpu
