#pragma once

#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// The machine names that the operands of the code in `map` use for
// addresses outside the body, each once, in address order; an operand inside
// a name's bytes (the high byte of a vector) uses that name.
// A JSR or JMP names only KERNAL entries and ROM routines: a vector or a variable as a jump
// target is a placeholder that the program overwrites ("JMP $0000").
// `more` are names beyond the machine's own (a second SID's registers),
// looked up first; the machine is the map's.
std::vector<Symbol> UsedSymbols(const CodeMap& map, const std::vector<UserText>& more = {});

// Whether the instruction jumps to or calls the address it names.
bool JumpsTo(const cpu::OpcodeInfo& info);

// Whether `address` is an entry of the KERNAL's jump table or one of the
// well-known routines inside the ROMs ($EA31 and the like) of `machine`.
bool IsKernalEntry(int address, machines::MachineId machine = machines::MachineId::C64);

}  // namespace korpel::analysis
