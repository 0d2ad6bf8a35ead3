#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysed_program.h"

namespace korpel::listing {

// How the analysed listing writes an operand that names `address`: the
// label or the machine's name, "+n" past it, else "$" and `digits` hex
// digits. A JMP or JSR (`jump`) to a machine name that is no KERNAL entry
// and not the user's is written as the number.
std::string OperandName(const analysis::AnalysedProgram& program, int address, int digits, bool jump = false);

// The instruction of `bytes` (the opcode and its operands) at `address` as
// the analysed listing writes it, its address named by `program`, an
// immediate as its number: "LDA #$93", "JSR CHROUT", "BNE L_C002". An
// undocumented opcode by its mnemonic; empty for a byte that is no
// instruction even then.
std::string InstructionText(const analysis::AnalysedProgram& program, const std::uint8_t* bytes, int address);

}  // namespace korpel::listing
