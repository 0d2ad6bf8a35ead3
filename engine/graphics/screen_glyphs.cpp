#include "graphics/screen_glyphs.h"

#include <string_view>

namespace korpel::graphics {

namespace {

// Screen codes $40-$7F of both sets as Unicode 13.0's characters for them
// (the "Symbols for Legacy Computing" proposal, Bettencourt et al., 2019,
// L2/19-025, its PETSCII table; the two sets differ at $41-$5A, $5E, $5F,
// $69 and $7A). $00-$3F are the letters, digits and punctuation below.
constexpr char32_t kUpperGraphics[64] = {
    0x2500,  0x2660,  0x1FB72, 0x1FB78, 0x1FB77, 0x1FB76, 0x1FB7A, 0x1FB71,  // $40
    0x1FB74, 0x256E,  0x2570,  0x256F,  0x1FB7C, 0x2572,  0x2571,  0x1FB7D,  // $48
    0x1FB7E, 0x2022,  0x1FB7B, 0x2665,  0x1FB70, 0x256D,  0x2573,  0x25CB,   // $50
    0x2663,  0x1FB75, 0x2666,  0x253C,  0x1FB8C, 0x2502,  0x03C0,  0x25E5,   // $58
    0x00A0,  0x258C,  0x2584,  0x2594,  0x2581,  0x258F,  0x2592,  0x2595,   // $60
    0x1FB8F, 0x25E4,  0x1FB87, 0x251C,  0x2597,  0x2514,  0x2510,  0x2582,   // $68
    0x250C,  0x2534,  0x252C,  0x2524,  0x258E,  0x258D,  0x1FB88, 0x1FB82,  // $70
    0x1FB83, 0x2583,  0x1FB7F, 0x2596,  0x259D,  0x2518,  0x2598,  0x259A,   // $78
};

// $00-$3F: "@ABC...Z[£]↑←" and " !\"#...?" (the C64 Programmer's Reference
// Guide, Appendix B, screen codes).
constexpr std::u32string_view kLetters = U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\u00A3]\u2191\u2190 !\"#$%&'()*+,-./0123456789:;<=>?";

// The drawings: each a rule over the 8 x 8 cell. Lines are two pixels
// wide through the middle (rows or columns 3 and 4); the eighth blocks are
// one pixel of eight, as their names say.
using Rule = bool (*)(int x, int y);

struct Drawing {
    char32_t character;
    Rule rule;
};

bool MidRow(int y) { return y == 3 || y == 4; }
bool MidColumn(int x) { return x == 3 || x == 4; }
bool Checker(int x, int y) { return ((x + y) & 1) == 0; }
// The eighth at index 1-6 of a line that is thickened toward the middle.
bool Eighth(int at, int index) { return index < 4 ? at == index || at == index + 1 : at == index || at == index - 1; }
bool Arc(int x, int y, bool right, bool down) {
    // A quarter circle between the middles of two edges, as in a rounded corner.
    const int cx = right ? 8 : -1, cy = down ? 8 : -1;
    const int d2 = (2 * x + 1 - 2 * cx) * (2 * x + 1 - 2 * cx) + (2 * y + 1 - 2 * cy) * (2 * y + 1 - 2 * cy);
    return d2 >= 4 * 16 && d2 <= 4 * 25;
}

constexpr Drawing kDrawings[] = {
    {0x2500, [](int, int y) { return MidRow(y); }},
    {0x2502, [](int x, int) { return MidColumn(x); }},
    {0x253C, [](int x, int y) { return MidRow(y) || MidColumn(x); }},
    {0x251C, [](int x, int y) { return MidColumn(x) || (MidRow(y) && x >= 3); }},
    {0x2524, [](int x, int y) { return MidColumn(x) || (MidRow(y) && x <= 4); }},
    {0x252C, [](int x, int y) { return MidRow(y) || (MidColumn(x) && y >= 3); }},
    {0x2534, [](int x, int y) { return MidRow(y) || (MidColumn(x) && y <= 4); }},
    {0x250C, [](int x, int y) { return (MidRow(y) && x >= 3) || (MidColumn(x) && y >= 3); }},
    {0x2510, [](int x, int y) { return (MidRow(y) && x <= 4) || (MidColumn(x) && y >= 3); }},
    {0x2514, [](int x, int y) { return (MidRow(y) && x >= 3) || (MidColumn(x) && y <= 4); }},
    {0x2518, [](int x, int y) { return (MidRow(y) && x <= 4) || (MidColumn(x) && y <= 4); }},
    {0x256D, [](int x, int y) { return Arc(x, y, true, true); }},
    {0x256E, [](int x, int y) { return Arc(x, y, false, true); }},
    {0x256F, [](int x, int y) { return Arc(x, y, false, false); }},
    {0x2570, [](int x, int y) { return Arc(x, y, true, false); }},
    {0x2571, [](int x, int y) { return x + y == 7; }},
    {0x2572, [](int x, int y) { return x == y; }},
    {0x2573, [](int x, int y) { return x == y || x + y == 7; }},
    {0x1FB70, [](int x, int) { return Eighth(x, 1); }},
    {0x1FB71, [](int x, int) { return Eighth(x, 2); }},
    {0x1FB72, [](int x, int) { return Eighth(x, 3); }},
    {0x1FB74, [](int x, int) { return Eighth(x, 5); }},
    {0x1FB75, [](int x, int) { return Eighth(x, 6); }},
    {0x1FB76, [](int, int y) { return Eighth(y, 1); }},
    {0x1FB77, [](int, int y) { return Eighth(y, 2); }},
    {0x1FB78, [](int, int y) { return Eighth(y, 3); }},
    {0x1FB7A, [](int, int y) { return Eighth(y, 5); }},
    {0x1FB7B, [](int, int y) { return Eighth(y, 6); }},
    {0x1FB7C, [](int x, int y) { return x == 0 || y == 7; }},
    {0x1FB7D, [](int x, int y) { return x == 0 || y == 0; }},
    {0x1FB7E, [](int x, int y) { return x == 7 || y == 0; }},
    {0x1FB7F, [](int x, int y) { return x == 7 || y == 7; }},
    {0x2594, [](int, int y) { return y == 0; }},
    {0x2581, [](int, int y) { return y == 7; }},
    {0x258F, [](int x, int) { return x == 0; }},
    {0x2595, [](int x, int) { return x == 7; }},
    {0x258C, [](int x, int) { return x < 4; }},
    {0x2584, [](int, int y) { return y >= 4; }},
    {0x2582, [](int, int y) { return y >= 6; }},
    {0x2583, [](int, int y) { return y >= 5; }},
    {0x258E, [](int x, int) { return x < 2; }},
    {0x258D, [](int x, int) { return x < 3; }},
    {0x1FB87, [](int x, int) { return x >= 6; }},
    {0x1FB88, [](int x, int) { return x >= 5; }},
    {0x1FB82, [](int, int y) { return y < 2; }},
    {0x1FB83, [](int, int y) { return y < 3; }},
    {0x2592, [](int x, int y) { return Checker(x, y); }},
    {0x1FB8C, [](int x, int y) { return x < 4 && Checker(x, y); }},
    {0x1FB8F, [](int x, int y) { return y >= 4 && Checker(x, y); }},
    {0x1FB96, [](int x, int y) { return !Checker(x, y); }},
    {0x1FB98, [](int x, int y) { return ((x - y) & 3) < 2; }},
    {0x1FB99, [](int x, int y) { return ((x + y) & 3) < 2; }},
    {0x25E4, [](int x, int y) { return x + y < 8; }},
    {0x25E5, [](int x, int y) { return x >= y; }},
    {0x2596, [](int x, int y) { return x < 4 && y >= 4; }},
    {0x2597, [](int x, int y) { return x >= 4 && y >= 4; }},
    {0x2598, [](int x, int y) { return x < 4 && y < 4; }},
    {0x259D, [](int x, int y) { return x >= 4 && y < 4; }},
    {0x259A, [](int x, int y) { return (x < 4) == (y < 4); }},
    {0x2022, [](int x, int y) { return (2 * x - 7) * (2 * x - 7) + (2 * y - 7) * (2 * y - 7) <= 40; }},
    {0x25CB, [](int x, int y) {
         const int d = (2 * x - 7) * (2 * x - 7) + (2 * y - 7) * (2 * y - 7);
         return d >= 18 && d <= 50;
     }},
    {0x00A0, [](int, int) { return false; }},
};

}  // namespace

ScreenGlyph ScreenGlyphOf(std::uint8_t code, bool lowerCase) {
    ScreenGlyph glyph;
    glyph.reversed = code >= 0x80;
    const std::uint8_t plain = code & 0x7F;
    if (plain < 0x40) {
        glyph.character = kLetters[plain];
        if (lowerCase && plain >= 0x01 && plain <= 0x1A) glyph.character = U'a' + (plain - 1);
    } else if (lowerCase && plain >= 0x41 && plain <= 0x5A) {
        glyph.character = U'A' + (plain - 0x41);
    } else {
        glyph.character = kUpperGraphics[plain - 0x40];
        if (lowerCase) {
            if (plain == 0x5E) glyph.character = 0x1FB96;
            if (plain == 0x5F) glyph.character = 0x1FB98;
            if (plain == 0x69) glyph.character = 0x1FB99;
            if (plain == 0x7A) glyph.character = 0x2713;
        }
    }
    for (const Drawing& drawing : kDrawings) {
        if (drawing.character != glyph.character) continue;
        glyph.drawn = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (drawing.rule(x, y)) glyph.rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
        break;
    }
    return glyph;
}

}  // namespace korpel::graphics
