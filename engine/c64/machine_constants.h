#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace korpel::c64 {

// The sixteen colours of the VIC-II by number, in their usual names ("light
// grey"): the names every room uses.
inline constexpr int kColourCount = 16;
std::string_view ColourName(int colour);

// Numbers the C64 gives a name, which a person may pick as an operand's form
// (LDA #WHITE): each is written as an equate only where it is picked.
enum class ConstantGroup : std::uint8_t {
    Colour,    // the sixteen colours ($D020, $D021, colour RAM, sprite colours)
    Control1,  // the bits of $D011 (VIC control register 1)
    Control2,  // the bits of $D016 (VIC control register 2)
};

struct MachineConstant {
    std::string_view name;
    std::uint16_t value;
    ConstantGroup group;
    std::string_view meaning;  // "colour 1", "$D011 bit 4: display enable"
};

// All of them, the colours first (machine_constants.cpp says where they come from).
std::span<const MachineConstant> MachineConstants();

// The constant named `name`, matched in any case, or null.
const MachineConstant* FindMachineConstant(std::string_view name);

}  // namespace korpel::c64
