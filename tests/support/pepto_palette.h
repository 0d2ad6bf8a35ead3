#pragma once

// The C64's colours as Philip "Pepto" Timmermann published them ("Calculating
// the color palette of the VIC II", pepto.de/projects/colorvic/, 2001; the
// table VICE ships as pepto-pal.vpl), written down here from that table for
// the tests, so a picture's colours are checked against the published
// values and never against the product's own table. Numbers as in the
// Commodore 64 Programmer's Reference Guide.
#include <cstdint>

namespace korpel::test {

struct PublishedColour {
    const char* name;
    std::uint32_t rgb;  // 0xRRGGBB
};

inline constexpr PublishedColour kPepto[16] = {
    {"black", 0x000000},     {"white", 0xFFFFFF},      {"red", 0x68372B},         {"cyan", 0x70A4B2},
    {"purple", 0x6F3D86},    {"green", 0x588D43},      {"blue", 0x352879},        {"yellow", 0xB8C76F},
    {"orange", 0x6F4F25},    {"brown", 0x433900},      {"light red", 0x9A6759},   {"dark grey", 0x444444},
    {"grey", 0x6C6C6C},      {"light green", 0x9AD284}, {"light blue", 0x6C5EB5}, {"light grey", 0x959595},
};

}  // namespace korpel::test
