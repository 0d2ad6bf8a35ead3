// What the debugger's panels read from the machine: the Memory panel's
// addresses, the stack's return addresses, the port's banking (the PLA
// chart of Mapping the Commodore 64, locations 0-1), the VIC's screen
// ($D018 and $DD00 as Mapping the Commodore 64 gives them) and Korpel's own
// drawing of the character ROM's codes.

#include <gtest/gtest.h>

#include <memory>

#include "debugging/machine_views.h"
#include "debugging/screen_view.h"
#include "emulation/c64_machine.h"
#include "graphics/screen_glyphs.h"

namespace korpel {
namespace {

using debugging::EvaluateAddress;

TEST(MachineViews, AddressesAreNumbersNamesRegistersAndPointers) {
    auto m = std::make_unique<emulation::C64Machine>();
    m->RamData()[0xFB] = 0x00;
    m->RamData()[0xFC] = 0x04;
    m->RamData()[0x10] = 0x34;
    m->RamData()[0x11] = 0x12;
    m->Cpu().regs.x = 0x0F;
    m->Cpu().regs.y = 0x05;
    m->Cpu().regs.s = 0xF0;
    m->Cpu().regs.pc = 0x0812;
    const debugging::NameLookup names = [](std::string_view name) -> std::optional<std::uint16_t> {
        if (name == "table") return 0xC100;
        if (name == "ptr") return 0x00FB;
        return std::nullopt;
    };
    const struct {
        const char* text;
        int address;  // -1: an error
    } kCases[] = {
        {"$C000", 0xC000},    {"c000", 0xC000},       {"0xC000", 0xC000},    {"table", 0xC100},
        {"table+2", 0xC102},  {"table - $100", 0xC000}, {"($FB)", 0x0400},   {"(ptr)", 0x0400},
        {"($FB),Y", 0x0405},  {"(ptr),y", 0x0405},    {"($01,X)", 0x1234},   {"(($FB)-$3F0)", 0x1234},
        {"PC", 0x0812},       {"sp", 0x01F0},         {"X", 0x0F},           {"%1010", 0x0A},
        {"$FFFF+2", 0x0001},  {"", -1},               {"(", -1},             {"($FB", -1},
        {"$G0", -1},          {"nosuch", -1},         {"$C000 $C001", -1},   {"%102", -1},
        {"($FB),X", -1},
    };
    for (const auto& c : kCases) {
        std::string error;
        const std::optional<std::uint16_t> address = EvaluateAddress(c.text, *m, names, error);
        if (c.address < 0) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        } else {
            ASSERT_TRUE(address) << c.text << ": " << error;
            EXPECT_EQ(*address, c.address) << c.text;
        }
    }
    std::string error;
    EvaluateAddress("nosuch", *m, names, error);
    EXPECT_EQ(error, "'nosuch' is no name, register or address");
}

TEST(MachineViews, ThePortsBankingIsNamed) {
    const struct {
        std::uint8_t lines;
        const char* text;
    } kChart[] = {
        {7, "$A000 BASIC, $D000 I/O, $E000 KERNAL"},    {6, "$A000 RAM, $D000 I/O, $E000 KERNAL"},
        {5, "$A000 RAM, $D000 I/O, $E000 RAM"},         {4, "$A000 RAM, $D000 RAM, $E000 RAM"},
        {3, "$A000 BASIC, $D000 CHARACTERS, $E000 KERNAL"}, {1, "$A000 RAM, $D000 CHARACTERS, $E000 RAM"},
        {0, "$A000 RAM, $D000 RAM, $E000 RAM"},
    };
    for (const auto& row : kChart) {
        auto m = std::make_unique<emulation::C64Machine>();
        m->Write(0x0001, row.lines);
        EXPECT_EQ(debugging::BankingText(*m), row.text) << int{row.lines};
    }
}

TEST(MachineViews, TheStackShowsReturnAddressesWhereAJsrPushedThem) {
    auto m = std::make_unique<emulation::C64Machine>();
    std::uint8_t* ram = m->RamData();
    ram[0xC010] = 0x20;  // JSR at $C010: it pushes $C012, RTS goes to $C013
    ram[0xC011] = 0x00;
    ram[0xC012] = 0xC1;
    m->Cpu().regs.s = 0xFA;
    ram[0x01FB] = 0x12;
    ram[0x01FC] = 0xC0;
    ram[0x01FD] = 0x99;  // a pushed byte
    ram[0x01FE] = 0x34;  // no JSR before $1235
    ram[0x01FF] = 0x12;
    const std::vector<debugging::StackEntry> stack = debugging::ReadStack(*m);
    ASSERT_EQ(stack.size(), 5u);
    EXPECT_EQ(stack[0].address, 0x01FB);
    ASSERT_TRUE(stack[0].returnTo);
    EXPECT_EQ(*stack[0].returnTo, 0xC013);
    EXPECT_EQ(stack[0].call, 0xC010);
    EXPECT_FALSE(stack[1].returnTo);
    EXPECT_EQ(stack[1].value, 0xC0);
    EXPECT_FALSE(stack[2].returnTo);
    EXPECT_FALSE(stack[3].returnTo);
    EXPECT_EQ(stack[4].address, 0x01FF);
}

TEST(MachineViews, TheScreenIsReadWhereTheVicReadsIt) {
    auto m = std::make_unique<emulation::C64Machine>();
    debugging::ScreenView view = debugging::ReadScreen(*m);
    EXPECT_EQ(view.screen, 0x0400);  // $D018 = $15 after start-up
    EXPECT_FALSE(view.charset);
    EXPECT_FALSE(view.lowerCase);
    EXPECT_EQ(view.mode, debugging::ScreenView::Mode::Text);
    m->Write(0xD018, 0x17);  // the ROM's lower-case set
    EXPECT_TRUE(debugging::ReadScreen(*m).lowerCase);
    m->Write(0xD018, 0x1C);  // characters at $3000 of bank 0: RAM
    view = debugging::ReadScreen(*m);
    ASSERT_TRUE(view.charset);
    EXPECT_EQ(*view.charset, 0x3000);
    m->Write(0xDD00, 0x95);  // bank 2 ($8000-$BFFF): $9000 is the ROM's image again
    m->Write(0xD018, 0x34);
    view = debugging::ReadScreen(*m);
    EXPECT_EQ(view.screen, 0x8C00);
    EXPECT_FALSE(view.charset);
    m->Write(0xDD00, 0x96);  // bank 1 has none: characters at $5000 in RAM
    view = debugging::ReadScreen(*m);
    ASSERT_TRUE(view.charset);
    EXPECT_EQ(*view.charset, 0x5000);
    m->Write(0xD011, 0x3B);
    view = debugging::ReadScreen(*m);
    EXPECT_EQ(view.mode, debugging::ScreenView::Mode::Bitmap);
    EXPECT_EQ(view.bitmap, 0x4000);  // $D018 bit 3 clear: the bank's first 8 KiB
    EXPECT_FALSE(view.multicolourBitmap);
    m->Write(0xD018, 0x38);
    m->Write(0xD016, 0x18);
    view = debugging::ReadScreen(*m);
    EXPECT_EQ(view.bitmap, 0x6000);
    EXPECT_TRUE(view.multicolourBitmap);
    m->Write(0xD020, 0x02);
    m->Write(0xD800 + 999, 0x07);
    view = debugging::ReadScreen(*m);
    EXPECT_EQ(view.border, 2);
    EXPECT_EQ(view.colours[999], 7);
}

TEST(ScreenGlyphs, LettersDigitsAndBlockGraphicsOfBothSets) {
    using graphics::ScreenGlyphOf;
    EXPECT_EQ(ScreenGlyphOf(0x00, false).character, U'@');
    EXPECT_EQ(ScreenGlyphOf(0x01, false).character, U'A');
    EXPECT_EQ(ScreenGlyphOf(0x01, true).character, U'a');
    EXPECT_EQ(ScreenGlyphOf(0x41, true).character, U'A');
    EXPECT_EQ(ScreenGlyphOf(0x41, false).character, U'\u2660');  // a spade
    EXPECT_EQ(ScreenGlyphOf(0x1C, false).character, U'\u00A3');
    EXPECT_EQ(ScreenGlyphOf(0x30, false).character, U'0');
    EXPECT_EQ(ScreenGlyphOf(0x3F, true).character, U'?');
    EXPECT_EQ(ScreenGlyphOf(0x5E, false).character, U'\u03C0');
    EXPECT_EQ(ScreenGlyphOf(0x7A, true).character, U'\u2713');
    EXPECT_TRUE(ScreenGlyphOf(0x81, false).reversed);
    EXPECT_FALSE(ScreenGlyphOf(0x01, false).drawn);
    // Drawn by hand: the half blocks, the middle line, a quadrant, the checkerboard.
    const struct {
        std::uint8_t code;
        std::array<std::uint8_t, 8> rows;
    } kDrawn[] = {
        {0x61, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
        {0x62, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},             // lower half
        {0x40, {0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},                   // horizontal line
        {0x5B, {0x18, 0x18, 0x18, 0xFF, 0xFF, 0x18, 0x18, 0x18}}, // cross
        {0x6C, {0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F}},             // lower right quadrant
        {0x66, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, // checkerboard
        {0x63, {0xFF, 0, 0, 0, 0, 0, 0, 0}},                      // upper eighth
        {0x67, {1, 1, 1, 1, 1, 1, 1, 1}},                         // right eighth
    };
    for (const auto& d : kDrawn) {
        const graphics::ScreenGlyph glyph = ScreenGlyphOf(d.code, false);
        EXPECT_TRUE(glyph.drawn) << int{d.code};
        EXPECT_EQ(glyph.rows, d.rows) << int{d.code};
    }
    // Every code of both sets shows something: drawn, or a character a
    // font draws; only the two spaces are blank.
    for (const bool lower : {false, true})
        for (int code = 0; code < 128; ++code) {
            const graphics::ScreenGlyph glyph = ScreenGlyphOf(static_cast<std::uint8_t>(code), lower);
            const bool blank = glyph.drawn ? glyph.rows == std::array<std::uint8_t, 8>{} : glyph.character == U' ';
            EXPECT_EQ(blank, code == 0x20 || code == 0x60) << code << (lower ? " lower" : " upper");
            if (!glyph.drawn) {
                EXPECT_LT(glyph.character, 0x1FB00u) << code;  // a font has it
            }
        }
}

}  // namespace
}  // namespace korpel
