#pragma once

#include <cstdint>
#include <string>

#include "emulation/kernal_io.h"

namespace korpel::emulation {

struct RomCall;
class C64Machine;

// The BASIC entries programs call, as BASIC V2 does them (Marko Mäkelä's
// and Lee Davison's commented disassemblies via mist64/c64ref; Mapping the
// Commodore 64, $A000-$BFFF): its pointers at $2B-$38 and TXTPTR $7A, its
// output through CHROUT to the current device, its line input into the
// buffer at $0200. BASIC's RUN is followed into the program's SYS when the
// run asks for it (MachineSetup::followBasic).
namespace basic {

Outcome Run(RomCall& c, const char* name);      // $A7AE, $A871
// BASIC's error message `number` (1-30) as its table at $A19E has it:
// "ILLEGAL QUANTITY"; "ERROR 31" for a number it has none for.
std::string ErrorName(unsigned number);
void ResetTextPointer(RomCall& c);              // $A68E
void ClearVariables(RomCall& c);                // CLR's pointers
void Relink(RomCall& c);                        // $A533
void SetVectors(RomCall& c);                    // $E453
void PrintCharacter(RomCall& c, std::uint8_t petscii);  // $AB47
void PrintReturn(RomCall& c);                   // $AAD7
void PrintString(RomCall& c, std::uint16_t at); // $AB1E
void PrintNumber(RomCall& c, std::uint16_t n);  // $BDCD
Outcome InputLine(RomCall& c);                  // $A560

// Direct mode, as far as loaders use it: READY ($A474) prints READY. and
// goes through $0302; the main loop ($A483) reads a typed line through the
// screen editor (the keyboard buffer, the keys queued) and runs it: RUN,
// SYS, LOAD, POKE, NEW, CLR, END; any other statement ends the run, named.
// With nothing typed the run ends at READY.
Outcome Ready(RomCall& c, const char* name);
Outcome InputDirect(RomCall& c, const char* name);
Outcome ExecuteDirect(RomCall& c);
// Where a SYS returns to BASIC: true (the PC set) when a typed line goes on
// after it, or keys wait in the buffer for READY.
bool GoesOn(RomCall& c);
// CHRGET at $0073 in RAM, as BASIC's start-up puts it there: TXTPTR $7A/$7B
// is the operand of its read at $0079.
void PutChrget(C64Machine& machine);
// TXTPTR and the line number as BASIC leaves them while it runs the SYS of
// the program's BASIC line: at the end of the SYS statement.
void SetTextPointerAtSys(C64Machine& machine);

}  // namespace basic

}  // namespace korpel::emulation
