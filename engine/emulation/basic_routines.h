#pragma once

#include <cstdint>

#include "emulation/kernal_io.h"

namespace korpel::emulation {

struct RomCall;

// The BASIC entries programs call, as BASIC V2 does them (Marko Mäkelä's
// and Lee Davison's commented disassemblies via mist64/c64ref; Mapping the
// Commodore 64, $A000-$BFFF): its pointers at $2B-$38 and TXTPTR $7A, its
// output through CHROUT to the current device, its line input into the
// buffer at $0200. BASIC's RUN is followed into the program's SYS when the
// run asks for it (MachineSetup::followBasic).
namespace basic {

Outcome Run(RomCall& c, const char* name);      // $A7AE, $A871
void ResetTextPointer(RomCall& c);              // $A68E
void ClearVariables(RomCall& c);                // CLR's pointers
void Relink(RomCall& c);                        // $A533
void SetVectors(RomCall& c);                    // $E453
void PrintCharacter(RomCall& c, std::uint8_t petscii);  // $AB47
void PrintReturn(RomCall& c);                   // $AAD7
void PrintString(RomCall& c, std::uint16_t at); // $AB1E
void PrintNumber(RomCall& c, std::uint16_t n);  // $BDCD
Outcome InputLine(RomCall& c);                  // $A560

}  // namespace basic

}  // namespace korpel::emulation
