#pragma once

#include <array>
#include <cstdint>

namespace korpel::graphics {

// How Korpel draws a screen code where the VIC would read the character
// ROM, which Korpel does not ship: the character the code shows, and for
// the block graphics and lines an 8 x 8 drawing of Korpel's own.
struct ScreenGlyph {
    char32_t character = U' ';  // what it shows, as Unicode writes it
    bool drawn = false;         // `rows` draws it; else a font draws `character`
    bool reversed = false;      // codes 128-255: the colours swapped
    std::array<std::uint8_t, 8> rows{};  // top to bottom, bit 7 the leftmost pixel
};

// The glyph of screen code `code` in the upper-case and graphics set, or
// with `lowerCase` the lower- and upper-case set ($D018 bit 1).
ScreenGlyph ScreenGlyphOf(std::uint8_t code, bool lowerCase);

}  // namespace korpel::graphics
