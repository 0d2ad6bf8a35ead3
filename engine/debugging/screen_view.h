#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "emulation/c64_machine.h"

namespace korpel::debugging {

// What the VIC-II shows of its text screen, read from the machine as the
// VIC reads it (its bank from CIA 2's port A, screen and characters from
// $D018, the colours from $D020-$D024 and colour RAM).
struct ScreenView {
    enum class Mode : std::uint8_t { Text, MulticolourText, ExtendedColour, Bitmap };
    Mode mode = Mode::Text;
    bool blank = false;         // $D011 bit 4 clear: only the border shows
    std::uint16_t screen = 0x0400;
    // Where the VIC reads its characters from RAM; none where it reads the
    // character ROM (offsets $1000-$1FFF of banks 0 and 2).
    std::optional<std::uint16_t> charset;
    bool lowerCase = false;     // with the ROM: its second set ($D018 bit 1)
    // Bitmap mode: the 8,000 bytes of the bitmap ($D018 bit 3), and whether
    // it is a multicolour one ($D016 bit 4).
    std::uint16_t bitmap = 0;
    bool multicolourBitmap = false;
    std::uint8_t border = 14;
    std::array<std::uint8_t, 4> background{};  // $D021-$D024
    std::array<std::uint8_t, 1000> codes{};
    std::array<std::uint8_t, 1000> colours{};
};

ScreenView ReadScreen(const emulation::C64Machine& machine);

}  // namespace korpel::debugging
