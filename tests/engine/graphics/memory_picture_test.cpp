// Pictures drawn from known bytes, compared with the picture written down
// pixel by pixel: one character a colour (see kKey) per pixel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/c64_palette.h"
#include "pepto_palette.h"
#include "graphics/memory_picture.h"

namespace korpel::graphics {
namespace {

using Bytes = std::vector<std::uint8_t>;

// '.' black, '#' white, 'd' dark grey, 'l' light grey, then the colour
// numbers as hex digits for the rest.
char KeyOf(std::uint8_t colour) {
    switch (colour) {
        case 0: return '.';
        case 1: return '#';
        case 11: return 'd';
        case 15: return 'l';
        default: return "0123456789ABCDEF"[colour];
    }
}

std::vector<std::string> Rows(const IndexedPicture& picture, int left, int top, int width, int height) {
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x) row += KeyOf(picture.At(x, y));
        rows.push_back(row);
    }
    return rows;
}

TEST(C64Palette, PeptoColoursAndNames) {
    // Every entry against the published table, and every name.
    const auto& p = C64Palette();
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = static_cast<std::uint32_t>(p[static_cast<std::size_t>(i)].red) << 16 |
                                  static_cast<std::uint32_t>(p[static_cast<std::size_t>(i)].green) << 8 |
                                  p[static_cast<std::size_t>(i)].blue;
        EXPECT_EQ(rgb, test::kPepto[i].rgb) << "colour " << i;
        EXPECT_EQ(ColourName(i), test::kPepto[i].name) << "colour " << i;
        EXPECT_EQ(ParseColour(test::kPepto[i].name), i);
    }
    EXPECT_EQ(ColourName(16), "");
    const struct {
        const char* text;
        std::optional<int> colour;
    } cases[] = {{"0", 0}, {"15", 15}, {"$F", 15}, {"light-grey", 15}, {"Light Blue", 14}, {"gray", 12},
                 {"16", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt}, {"pink", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseColour(c.text), c.colour) << c.text;
}

// A hires sprite whose 21 rows spell "KO" in a 24-pixel frame.
TEST(MemoryPicture, HiresSpriteRowsAsWrittenDown) {
    const std::vector<std::string> expected = {
        "########################", "#......................#", "#..#...#....#####......#", "#..#..#....#.....#.....#",
        "#..#.#.....#.....#.....#", "#..##......#.....#.....#", "#..#.#.....#.....#.....#", "#..#..#....#.....#.....#",
        "#..#...#....#####......#", "#......................#", "#......................#", "#......................#",
        "#......................#", "#......................#", "#......................#", "#......................#",
        "#......................#", "#......................#", "#......................#", "#......................#",
        "########################"};
    Bytes body;
    for (const std::string& row : expected) {
        std::uint32_t bits = 0;
        for (char c : row) bits = bits << 1 | (c == '#');
        body.insert(body.end(), {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits)});
    }
    body.push_back(0xFF);  // the pad byte is never drawn
    PictureRequest request;
    request.mode = PictureMode::Sprites;
    request.from = 0x2000;
    const IndexedPicture picture = DrawPicture({0x2000, body}, request);
    ASSERT_EQ(picture.width, 24);
    ASSERT_EQ(picture.height, 21);
    EXPECT_EQ(Rows(picture, 0, 0, 24, 21), expected);
}

TEST(MemoryPicture, MulticolourSpriteAndCharacterPairs) {
    // Each row holds the four bit pairs 00 01 10 11 in a different order.
    Bytes sprite(64, 0);
    sprite[0] = 0b00011011;  // then 11 10 01 00
    sprite[1] = 0b11100100;
    PictureRequest request;
    request.mode = PictureMode::SpritesMc;
    request.from = 0x3000;
    IndexedPicture picture = DrawPicture({0x3000, sprite}, request);
    ASSERT_EQ(picture.width, 24);
    // Sprites: 01 multicolour 1, 10 the sprite's colour, 11 multicolour 2.
    EXPECT_EQ(Rows(picture, 0, 0, 24, 1)[0], "..dd##llll##dd..........");

    const Bytes character = {0b00011011, 0b11111111, 0, 0, 0, 0, 0, 0b01010101};
    request.mode = PictureMode::CharsMc;
    request.from = 0x3000;
    request.count = 1;
    request.colours.foreground = 7;  // yellow
    picture = DrawPicture({0x3000, character}, request);
    ASSERT_EQ(picture.width, 8);
    ASSERT_EQ(picture.height, 8);
    // Characters: 01 multicolour 1, 10 multicolour 2, 11 the foreground.
    EXPECT_EQ(Rows(picture, 0, 0, 8, 8),
              (std::vector<std::string>{"..ddll77", "77777777", "........", "........", "........", "........",
                                        "........", "dddddddd"}));
}

TEST(MemoryPicture, CharactersInAGridAndBytesOutsideAsBackground) {
    // Three characters, two a row: the third starts the second row, the
    // fourth cell stays background; the third lies half outside the body.
    Bytes body(20, 0);
    for (int i = 0; i < 8; ++i) body[i] = 0x80;          // a line down the left
    for (int i = 8; i < 16; ++i) body[i] = 0x01;         // a line down the right
    for (int i = 16; i < 20; ++i) body[i] = 0xFF;        // four full rows, then nothing
    const MemoryView memory{0x1000, body};
    PictureRequest request;
    request.mode = PictureMode::Chars;
    request.from = 0x1000;
    request.count = 3;
    request.columns = 2;
    const IndexedPicture picture = DrawPicture(memory, request);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 16);
    EXPECT_EQ(Rows(picture, 0, 0, 16, 1)[0], "#..............#");
    EXPECT_EQ(Rows(picture, 0, 8, 16, 8),
              (std::vector<std::string>{"########........", "########........", "########........", "########........",
                                        "................", "................", "................", "................"}));
    const std::vector<std::string> warnings = OutsideWarnings(memory, request);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "$1000-$1017 (chars): 4 of 24 bytes lie outside the program and draw as the background");
}

// The first cell of a bitmap, hires and multicolour, with its colours from
// screen and colour memory, and from the fixed colours without them.
TEST(MemoryPicture, BitmapCellWithScreenAndColourMemory) {
    // $2000: bitmap (8,000 bytes), $4000: screen memory, $4400: colour memory.
    Bytes body(0x4800 - 0x2000, 0);
    const std::uint8_t cell[8] = {0b00011011, 0xFF, 0x00, 0b10000001, 0, 0, 0, 0b11000011};
    for (int i = 0; i < 8; ++i) body[static_cast<std::size_t>(i)] = cell[i];
    body[8] = 0xFF;                  // the second cell, top row
    body[0x2000] = 0x27;             // cell 0: high nibble red, low nibble yellow
    body[0x2001] = 0x5E;             // cell 1: green on light blue
    body[0x2400] = 0x06;             // cell 0: colour memory blue
    const MemoryView memory{0x2000, body};
    PictureRequest request;
    request.mode = PictureMode::Bitmap;
    request.from = 0x2000;
    request.screenMemory = 0x4000;
    IndexedPicture picture = DrawPicture(memory, request);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    // Hires: a set bit the high nibble, a clear one the low nibble.
    EXPECT_EQ(Rows(picture, 0, 0, 16, 4),
              (std::vector<std::string>{"77722722" "55555555", "22222222" "EEEEEEEE", "77777777" "EEEEEEEE",
                                        "27777772" "EEEEEEEE"}));

    request.mode = PictureMode::BitmapMc;
    request.colourMemory = 0x4400;
    picture = DrawPicture(memory, request);
    // 00 background, 01 high nibble, 10 low nibble, 11 colour memory.
    EXPECT_EQ(Rows(picture, 0, 0, 8, 2), (std::vector<std::string>{"..227766", "66666666"}));

    // Without screen or colour memory the fixed colours stand in.
    request.screenMemory = request.colourMemory = -1;
    picture = DrawPicture(memory, request);
    EXPECT_EQ(Rows(picture, 0, 0, 8, 1)[0], "..ddll##");
    request.mode = PictureMode::Bitmap;
    picture = DrawPicture(memory, request);
    EXPECT_EQ(Rows(picture, 0, 0, 8, 1)[0], "...##.##");
}

// A screen drawn with the program's own character set: the cell's code
// picks the glyph, colour memory its colour.
TEST(MemoryPicture, ScreenWithAProgramCharacterSet) {
    // $0400: screen (1,000 codes), $0800: colour memory, $3000: charset.
    Bytes body(0x3800 - 0x0400, 0);
    auto at = [&](int address) -> std::uint8_t& { return body[static_cast<std::size_t>(address - 0x0400)]; };
    const std::uint8_t glyphA[8] = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00};  // code 1, "A"
    for (int i = 0; i < 8; ++i) at(0x3008 + i) = glyphA[i];
    for (int i = 0; i < 8; ++i) at(0x3000 + 0x20 * 8 + i) = 0xFF;  // code $20 drawn solid, to see it
    at(0x0400) = 0x01;
    at(0x0401) = 0x20;
    at(0x0400 + 40) = 0x01;  // the second row's first cell
    at(0x0800) = 2;          // red
    at(0x0801) = 5;          // green
    const MemoryView memory{0x0400, body};
    PictureRequest request;
    request.mode = PictureMode::Screen;
    request.from = 0x0400;
    request.charset = 0x3000;
    request.colourMemory = 0x0800;
    const IndexedPicture picture = DrawPicture(memory, request);
    ASSERT_EQ(picture.width, 320);
    EXPECT_EQ(Rows(picture, 0, 0, 16, 8),
              (std::vector<std::string>{"...22...55555555", "..2..2..55555555", ".2....2.55555555", ".222222.55555555",
                                        ".2....2.55555555", ".2....2.55555555", ".2....2.55555555", "........55555555"}));
    // Colour memory holds 0 for the second row: black on black.
    EXPECT_EQ(Rows(picture, 0, 8, 8, 1)[0], "........");
    EXPECT_TRUE(OutsideWarnings(memory, request).empty());
    request.charset = 0x3400;  // runs 1 KiB past the end of the body
    const std::vector<std::string> warnings = OutsideWarnings(memory, request);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "$3400-$3BFF (character set): 1024 of 2048 bytes lie outside the program and draw as the background");
}

// A VIC-20's screen, 22 characters by 23 rows (its KERNAL's screen editor
// and cc65's vic20.inc, XSIZE and YSIZE): the 23rd code starts the second
// row, and the picture is 176 x 184.
TEST(MemoryPicture, ScreenOfAnotherSize) {
    Bytes body(0x1000, 0);  // $1000 screen (506 codes), $1800 charset
    for (int i = 0; i < 8; ++i) body[0x0800 + 8 + i] = 0xFF;  // code 1 solid
    body[22] = 0x01;
    PictureRequest request;
    request.mode = PictureMode::Screen;
    request.from = 0x1000;
    request.charset = 0x1800;
    request.screenColumns = 22;
    request.screenRows = 23;
    const IndexedPicture picture = DrawPicture({0x1000, body}, request);
    EXPECT_EQ(picture.width, 176);
    EXPECT_EQ(picture.height, 184);
    EXPECT_EQ(Rows(picture, 0, 7, 9, 2), (std::vector<std::string>{".........", "########."}));  // white on black
    EXPECT_TRUE(OutsideWarnings({0x1000, body}, request).empty());  // 506 codes, not 1,000
    request.screenColumns = 81;
    EXPECT_EQ(RequestProblem(request), "a screen must have 1 to 80 columns and 1 to 50 rows");
}

TEST(MemoryPicture, RequestsThatCannotBeDrawn) {
    PictureRequest request;
    request.mode = PictureMode::Screen;
    EXPECT_EQ(RequestProblem(request), "a screen needs a character set to draw with");
    request.mode = PictureMode::Sprites;
    request.count = 0;
    EXPECT_NE(RequestProblem(request), "");
    EXPECT_EQ(DrawPicture({}, request).width, 0);
    request.count = 8192;
    request.columns = 256;
    EXPECT_EQ(RequestProblem(request), "");
    // Nothing of the program in reach: all background, one warning.
    request.count = 2;
    request.from = 0xFF00;
    const IndexedPicture picture = DrawPicture({0x0801, {}}, request);
    EXPECT_EQ(picture.width, 48);
    EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint8_t p) { return p == 0; }));
    EXPECT_EQ(OutsideWarnings({0x0801, {}}, request)[0],
              "$FF00-$FF7F (sprites): all 128 bytes lie outside the program and draw as the background");
    for (PictureMode mode : kPictureModes) EXPECT_EQ(PictureModeNamed(PictureModeName(mode)), mode);
}

}  // namespace
}  // namespace korpel::graphics
