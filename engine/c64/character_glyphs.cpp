#include "c64/character_glyphs.h"

namespace korpel::c64 {

namespace {

// The upper-case set's characters $40-$5F: '@', the letters, '[', the
// pound sign, ']', the up arrow and the left arrow (Commodore 64
// Programmer's Reference Guide, Appendix C, "Screen display codes" and
// "ASCII and CHR$ codes").
char32_t Letters(std::uint8_t index, bool lower) {
    switch (index) {
        case 0x1C: return U'\u00A3';  // pound
        case 0x1E: return U'\u2191';  // up arrow
        case 0x1F: return U'\u2190';  // left arrow
        default: break;
    }
    if (lower && index >= 0x01 && index <= 0x1A) return U'a' + (index - 1);
    return U'@' + index;
}

}  // namespace

char32_t CharacterGlyph(std::uint8_t code, CharacterView view) {
    const bool lower = view == CharacterView::PetsciiLower;
    if (view == CharacterView::ScreenCodes) {
        // A screen code's high bit shows the same character reversed.
        const std::uint8_t c = code & 0x7F;
        if (c < 0x20) return Letters(c, false);
        if (c < 0x40) return c;  // blank, digits and punctuation as in ASCII
        return 0;                // graphics
    }
    if (code >= 0x20 && code < 0x40) return code;
    if (code >= 0x40 && code < 0x60) return Letters(code - 0x40, lower);
    // The shifted letters: capitals in the lower-case set, graphics in the
    // upper-case one ($61-$7A repeat $C1-$DA).
    if (lower && ((code >= 0xC1 && code <= 0xDA) || (code >= 0x61 && code <= 0x7A))) return U'A' + ((code & 0x1F) - 1);
    if (code == 0xA0) return U' ';                // shifted blank
    if (code == 0xFF && !lower) return U'\u03C0';  // pi
    return 0;
}

}  // namespace korpel::c64
