#pragma once

#include <cstdint>
#include <string>

namespace korpel::emulation {

struct RomCall;
class C64Machine;

// The KERNAL's screen editor at the level of screen memory: the cursor
// ($D3 column in the logical line, $D6 row), the line pointers $D1/$D2 and
// $F3/$F4, the line link table $D9-$F2, colour $0286, reverse $C7, quote and
// insert modes, 40- and 80-column logical lines, scrolling. Each function
// does what the ROM routine at the address beside it does, through the
// bus, with the same variables; facts from Marko Mäkelä's commented ROM
// disassembly (mist64/c64ref, c64disasm_mm.txt, KERNAL 901227-03) and
// Mapping the Commodore 64 ($00D1-$00F4, $0286-$0292).
namespace screen {

void SetLinePointer(RomCall& c, std::uint8_t row);  // $E9F0: $D1/$D2 for row X
void SetColourPointer(RomCall& c);                  // $EA24: $F3/$F4 beside $D1/$D2
void ClearLine(RomCall& c, std::uint8_t row);       // $E9FF
void ClearScreen(RomCall& c);                       // $E544: links, blank rows, home
void Home(RomCall& c);                              // $E566
void SetCursorLine(RomCall& c);                     // $E56C: the logical line of $D6
void InitVic(RomCall& c);                           // $E5A0: VIC defaults, devices 3 and 0
void InitScreen(RomCall& c);                        // $E518: editor variables, then $E544
void Scroll(RomCall& c);                            // $E8EA: up one logical line
void InsertLine(RomCall& c);                        // $E965
void NextLine(RomCall& c);                          // $E87C
void Output(RomCall& c, std::uint8_t petscii);      // $E716: CHROUT to the screen
void PutAtCursor(RomCall& c, std::uint8_t code, std::uint8_t colour);  // $EA13
void Blink(RomCall& c);                             // the cursor blink of the IRQ ($EA34)
// $E63A: the next character of the screen line being read, PETSCII.
std::uint8_t ReadLineChar(RomCall& c);

}  // namespace screen

// The text the VIC shows when it shows text: 25 lines of 40 characters
// from its screen memory (the bank of CIA 2's port A, the matrix of
// $D018), in readable PETSCII ({rvs} marks for reversed characters are
// not written: a reversed character shows as itself).
std::string ScreenText(const C64Machine& machine);

}  // namespace korpel::emulation
