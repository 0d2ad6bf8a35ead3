#include "graphics/c64_palette.h"

#include "c64/machine_constants.h"

#include <cctype>
#include <string>

namespace korpel::graphics {

namespace {

// Philip "Pepto" Timmermann's measured palette of the PAL VIC-II (2001,
// "Calculating the color palette of the VIC II", pepto.de/projects/colorvic/),
// the one VICE ships as pepto-pal. Colour numbers and names as in the
// Commodore 64 Programmer's Reference Guide.
constexpr std::array<Rgb, kColourCount> kPepto = {{
    {0x00, 0x00, 0x00},  //  0 black
    {0xFF, 0xFF, 0xFF},  //  1 white
    {0x68, 0x37, 0x2B},  //  2 red
    {0x70, 0xA4, 0xB2},  //  3 cyan
    {0x6F, 0x3D, 0x86},  //  4 purple
    {0x58, 0x8D, 0x43},  //  5 green
    {0x35, 0x28, 0x79},  //  6 blue
    {0xB8, 0xC7, 0x6F},  //  7 yellow
    {0x6F, 0x4F, 0x25},  //  8 orange
    {0x43, 0x39, 0x00},  //  9 brown
    {0x9A, 0x67, 0x59},  // 10 light red
    {0x44, 0x44, 0x44},  // 11 dark grey
    {0x6C, 0x6C, 0x6C},  // 12 grey
    {0x9A, 0xD2, 0x84},  // 13 light green
    {0x6C, 0x5E, 0xB5},  // 14 light blue
    {0x95, 0x95, 0x95},  // 15 light grey
}};

}  // namespace

const std::array<Rgb, kColourCount>& C64Palette() { return kPepto; }

std::string_view ColourName(int colour) { return c64::ColourName(colour); }

std::optional<int> ParseColour(std::string_view text) {
    std::string lower;
    for (char c : text) lower += c == '-' || c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kColourCount; ++i)
        if (lower == c64::ColourName(i)) return i;
    if (lower == "gray" || lower == "medium grey") return 12;
    int base = 10;
    std::string_view digits = lower;
    if (!digits.empty() && digits[0] == '$') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                               : -1;
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
    }
    if (value >= kColourCount) return std::nullopt;
    return value;
}

}  // namespace korpel::graphics
