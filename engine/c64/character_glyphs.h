#pragma once

#include <cstdint>

namespace korpel::c64 {

// How a byte is read as a character: PETSCII with the upper-case character
// set (the C64's at power-on), PETSCII with the lower-case set, or a screen
// code with the upper-case set.
enum class CharacterView : std::uint8_t { PetsciiUpper, PetsciiLower, ScreenCodes };

// The Unicode character that shows what the C64 shows for `code` read as
// `view`, or 0 where no common character does (a control code, most
// graphics): a hex dump writes those as a dot.
char32_t CharacterGlyph(std::uint8_t code, CharacterView view);

}  // namespace korpel::c64
