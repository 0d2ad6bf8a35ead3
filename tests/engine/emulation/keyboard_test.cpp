// The keyboard matrix against the Commodore 64 Programmer's Reference Guide
// (appendix: "Keyboard matrix"; the same layout in Mapping the Commodore 64
// at $DC00): CIA 1's port A line selects a column, port B reads the row.
// Each key's unshifted PETSCII code as the PRG's character code table has
// it; SHIFT, C= and CTRL are the modifiers themselves (1, 2, 4).
#include <gtest/gtest.h>

#include <cstdint>

#include "emulation/keyboard.h"

namespace korpel::emulation {
namespace {

// Columns PA0-PA7, rows PB0-PB7.
constexpr std::uint8_t kMatrix[8][8] = {
    {0x14 /*INST/DEL*/, 0x0D /*RETURN*/, 0x1D /*CRSR right*/, 0x88 /*F7*/, 0x85 /*F1*/, 0x86 /*F3*/, 0x87 /*F5*/,
     0x11 /*CRSR down*/},
    {'3', 'W', 'A', '4', 'Z', 'S', 'E', 1 /*left SHIFT*/},
    {'5', 'R', 'D', '6', 'C', 'F', 'T', 'X'},
    {'7', 'Y', 'G', '8', 'B', 'H', 'U', 'V'},
    {'9', 'I', 'J', '0', 'M', 'K', 'O', 'N'},
    {'+', 'P', 'L', '-', '.', ':', '@', ','},
    {0x5C /*pound*/, '*', ';', 0x13 /*CLR/HOME*/, 1 /*right SHIFT*/, '=', 0x5E /*up arrow*/, '/'},
    {'1', 0x5F /*left arrow*/, 4 /*CTRL*/, '2', ' ', 2 /*C=*/, 'Q', 0x03 /*RUN/STOP*/},
};

TEST(KeyboardMatrix, EveryKeyDecodesAsThePublishedMatrixHasIt) {
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const auto code = static_cast<std::uint8_t>(column * 8 + row);
            const std::uint8_t key = kMatrix[column][row];
            EXPECT_EQ(DecodeKey(kPlainTable, code), key) << "PA" << column << " PB" << row;
            if (key <= 4) continue;  // a modifier types nothing itself
            const std::optional<MatrixKey> typed = KeyFor(key);
            ASSERT_TRUE(typed) << "PA" << column << " PB" << row;
            EXPECT_EQ(typed->code, code) << "PA" << column << " PB" << row;
            EXPECT_EQ(typed->modifiers, 0) << "PA" << column << " PB" << row;
        }
}

// A pressed key pulls its row low only while its column is driven low.
TEST(KeyboardMatrix, APressedKeyShowsInItsColumnAndRowOnly) {
    Keyboard keyboard;
    keyboard.Reset();
    const std::uint8_t a[] = {'A'};
    ASSERT_TRUE(keyboard.Type(a));
    for (std::uint64_t now = 0; now < 4 * Keyboard::kSecond && keyboard.Rows(0x00) == 0xFF; now += 1000) {
        keyboard.Asked(now);
        keyboard.Advance(now);
    }
    // 'A': PA1, PB2.
    EXPECT_EQ(keyboard.Rows(0x00), 0xFB);
    EXPECT_EQ(keyboard.Rows(0xFD), 0xFB);
    EXPECT_EQ(keyboard.Rows(0xFE), 0xFF);
    EXPECT_EQ(keyboard.Rows(0x02), 0xFF);
    EXPECT_EQ(keyboard.Columns(0xFB), 0xFD);
    EXPECT_EQ(keyboard.Columns(0xFE), 0xFF);
}

}  // namespace
}  // namespace korpel::emulation
