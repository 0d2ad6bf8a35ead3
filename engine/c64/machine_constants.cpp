#include "c64/machine_constants.h"

#include <cctype>

namespace korpel::c64 {

namespace {

// Colour numbers and names as the Commodore 64 Programmer's Reference Guide
// gives them (its grey shades GRAY 1-3 by their common names dark grey,
// grey and light grey, as Christian Bauer's "The MOS 6567/6569 video
// controller (VIC-II) and its application in the Commodore 64", 1996,
// section 3.7.3, lists them).
constexpr std::array<std::string_view, kColourCount> kColourNames = {
    "black", "white", "red",       "cyan",      "purple", "green",       "blue",       "yellow",
    "orange", "brown", "light red", "dark grey", "grey",   "light green", "light blue", "light grey",
};

// The control registers' bits by the names of Bauer's article, section 3.7.2
// (the register list): $D011 RST8 ECM BMM DEN RSEL YSCROLL, $D016 RES MCM
// CSEL XSCROLL (bits 7 and 6 of $D016 are unused).
constexpr MachineConstant kConstants[] = {
    {"BLACK", 0, ConstantGroup::Colour, "colour 0"},
    {"WHITE", 1, ConstantGroup::Colour, "colour 1"},
    {"RED", 2, ConstantGroup::Colour, "colour 2"},
    {"CYAN", 3, ConstantGroup::Colour, "colour 3"},
    {"PURPLE", 4, ConstantGroup::Colour, "colour 4"},
    {"GREEN", 5, ConstantGroup::Colour, "colour 5"},
    {"BLUE", 6, ConstantGroup::Colour, "colour 6"},
    {"YELLOW", 7, ConstantGroup::Colour, "colour 7"},
    {"ORANGE", 8, ConstantGroup::Colour, "colour 8"},
    {"BROWN", 9, ConstantGroup::Colour, "colour 9"},
    {"LIGHT_RED", 10, ConstantGroup::Colour, "colour 10"},
    {"DARK_GREY", 11, ConstantGroup::Colour, "colour 11"},
    {"GREY", 12, ConstantGroup::Colour, "colour 12"},
    {"LIGHT_GREEN", 13, ConstantGroup::Colour, "colour 13"},
    {"LIGHT_BLUE", 14, ConstantGroup::Colour, "colour 14"},
    {"LIGHT_GREY", 15, ConstantGroup::Colour, "colour 15"},
    {"RST8", 0x80, ConstantGroup::Control1, "$D011 bit 7: bit 8 of the raster line"},
    {"ECM", 0x40, ConstantGroup::Control1, "$D011 bit 6: extended colour mode"},
    {"BMM", 0x20, ConstantGroup::Control1, "$D011 bit 5: bitmap mode"},
    {"DEN", 0x10, ConstantGroup::Control1, "$D011 bit 4: display enable"},
    {"RSEL", 0x08, ConstantGroup::Control1, "$D011 bit 3: 25 rows"},
    {"YSCROLL", 0x07, ConstantGroup::Control1, "$D011 bits 0-2: vertical fine scroll"},
    {"RES", 0x20, ConstantGroup::Control2, "$D016 bit 5: video chip reset"},
    {"MCM", 0x10, ConstantGroup::Control2, "$D016 bit 4: multicolour mode"},
    {"CSEL", 0x08, ConstantGroup::Control2, "$D016 bit 3: 40 columns"},
    {"XSCROLL", 0x07, ConstantGroup::Control2, "$D016 bits 0-2: horizontal fine scroll"},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

std::string_view ColourName(int colour) { return colour >= 0 && colour < kColourCount ? kColourNames[colour] : ""; }

std::span<const MachineConstant> MachineConstants() { return kConstants; }

const MachineConstant* FindMachineConstant(std::string_view name) {
    for (const MachineConstant& c : kConstants)
        if (SameName(c.name, name)) return &c;
    return nullptr;
}

}  // namespace korpel::c64
