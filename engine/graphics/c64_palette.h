#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korpel::graphics {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// The sixteen colours of the VIC-II, by colour number.
inline constexpr int kColourCount = 16;
const std::array<Rgb, kColourCount>& C64Palette();

// The colour's usual name ("light grey"), by number.
std::string_view ColourName(int colour);
// A colour by number (0-15, decimal or $-hex) or by name; nothing for none.
std::optional<int> ParseColour(std::string_view text);

}  // namespace korpel::graphics
