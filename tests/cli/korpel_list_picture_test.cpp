// korpel-list --picture as a script runs it; the PNG is read back with Qt's
// reader, which knows nothing of ours, and compared pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>

#include "pepto_palette.h"
#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;
using test::Words;

// The sprite "KO" in a frame, as rows of 24 pixels.
const std::vector<std::string> kSprite = {
    "########################", "#......................#", "#..#...#....#####......#", "#..#..#....#.....#.....#",
    "#..#.#.....#.....#.....#", "#..##......#.....#.....#", "#..#.#.....#.....#.....#", "#..#..#....#.....#.....#",
    "#..#...#....#####......#", "#......................#", "#......................#", "#......................#",
    "#......................#", "#......................#", "#......................#", "#......................#",
    "#......................#", "#......................#", "#......................#", "#......................#",
    "########################"};

// A program at $2000: the sprite, then its inverse.
Bytes SpriteProgram() {
    Bytes file = {0x00, 0x20};
    for (bool inverse : {false, true}) {
        for (const std::string& row : kSprite) {
            std::uint32_t bits = 0;
            for (char c : row) bits = bits << 1 | ((c == '#') != inverse);
            file.insert(file.end(), {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                                     static_cast<std::uint8_t>(bits)});
        }
        file.push_back(0);
    }
    return file;
}

// The colour as published (Pepto's table), never the product's own.
QRgb Colour(int number) { return qRgb(0, 0, 0) | test::kPepto[number].rgb; }

TEST(KorpelListPicture, SpritesReadBackPixelByPixel) {
    TempDir dir;
    dir.Write("sprite.prg", SpriteProgram());
    const Outcome run = KorpelList(Words("--picture=sprites --from=$2000 --scale=3 --colours=6,7 -o s.png sprite.prg"),
                                   dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const QImage image(QString::fromStdString(dir.File("s.png")));
    ASSERT_FALSE(image.isNull());
    // Two sprites from the default count (as many as the program holds),
    // side by side; every pixel 3 x 3; blue background, yellow foreground.
    ASSERT_EQ(image.width(), 2 * 24 * 3);
    ASSERT_EQ(image.height(), 21 * 3);
    EXPECT_EQ(image.colorCount(), 16);
    EXPECT_EQ(image.color(14), Colour(14));
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool second = x >= 72;
            const bool set = (kSprite[static_cast<std::size_t>(y / 3)][static_cast<std::size_t>((x % 72) / 3)] == '#') != second;
            wrong += image.pixel(x, y) != Colour(set ? 7 : 6);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(KorpelListPicture, MulticolourCharactersAndBytesOutside) {
    TempDir dir;
    // Three characters at $3000; the fourth asked for lies outside.
    Bytes file = {0x00, 0x30};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 8; ++row) file.push_back(static_cast<std::uint8_t>(c == 0 ? 0b00011011 : c == 1 ? 0xFF : 0x55));
    dir.Write("chars.prg", file);
    const Outcome run =
        KorpelList(Words("--picture=chars-mc --from=$3000 --count=4 --columns=2 -o c.png chars.prg"), dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "korpel-list: warning: chars.prg: $3000-$301F (chars-mc): 8 of 32 bytes lie outside the "
                       "program and draw as the background\n");
    const QImage image(QString::fromStdString(dir.File("c.png")));
    ASSERT_EQ(image.width(), 16);
    ASSERT_EQ(image.height(), 16);
    // 00 black, 01 dark grey, 10 light grey, 11 white; pixels two wide.
    const int first[8] = {0, 0, 11, 11, 15, 15, 1, 1};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixel(x, 5), Colour(first[x])) << x;
    EXPECT_EQ(image.pixel(8, 0), Colour(1));
    EXPECT_EQ(image.pixel(0, 8), Colour(11));
    EXPECT_EQ(image.pixel(15, 15), Colour(0));  // the one outside
}

// --colours gives background, foreground, multicolour 1 and multicolour 2
// in that order; each bit pair draws in the colour the VIC-II gives it:
// characters 01 $D022, 10 $D023, 11 colour memory; sprites 01 $D025,
// 10 the sprite's colour, 11 $D026. Every palette entry is asked for once.
TEST(KorpelListPicture, FourColoursInTheirOrderForEachBitPair) {
    TempDir dir;
    // A multicolour character row and a multicolour sprite row: 00 01 10 11.
    Bytes chars = {0x00, 0x30};
    for (int row = 0; row < 8; ++row) chars.push_back(0b00011011);
    dir.Write("c.prg", chars);
    Bytes sprite = {0x00, 0x20};
    for (int row = 0; row < 21; ++row) sprite.insert(sprite.end(), {0b00011011, 0b00011011, 0b00011011});
    sprite.push_back(0);
    dir.Write("s.prg", sprite);
    const struct {
        const char* args;
        int colours[8];  // the pixels of the first row, left to right
    } cases[] = {
        {"--picture=chars-mc --from=$3000 --colours=6,7,2,5 -o x.png c.prg", {6, 6, 2, 2, 5, 5, 7, 7}},
        {"--picture=sprites-mc --from=$2000 --colours=6,7,2,5 -o x.png s.prg", {6, 6, 2, 2, 7, 7, 5, 5}},
        {"--picture=chars-mc --from=$3000 --colours=black,light-green,orange,purple -o x.png c.prg", {0, 0, 8, 8, 4, 4, 13, 13}},
        {"--picture=sprites-mc --from=$2000 --colours=$B,$A,9,light-blue -o x.png s.prg", {11, 11, 9, 9, 10, 10, 14, 14}},
        {"--picture=chars --from=$3000 --colours=3,1 -o x.png c.prg", {3, 3, 3, 1, 1, 3, 1, 1}},
        {"--picture=chars --from=$3000 --colours=15,12 -o x.png c.prg", {15, 15, 15, 12, 12, 15, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = KorpelList(Words(c.args), dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage image(QString::fromStdString(dir.File("x.png")));
        ASSERT_FALSE(image.isNull());
        for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixel(x, 0), Colour(c.colours[x])) << x;
    }
}

TEST(KorpelListPicture, UsageErrorsAndAFailureKeepTheOldFile) {
    TempDir dir;
    dir.Write("sprite.prg", SpriteProgram());
    const struct {
        const char* args;
        const char* error;
    } usage[] = {
        {"--picture=tiles --from=$2000 -o x.png sprite.prg",
         "invalid argument 'tiles' for '--picture': one of sprites, sprites-mc, chars, chars-mc, bitmap, bitmap-mc, "
         "screen expected"},
        {"--picture=sprites -o x.png sprite.prg", "the option '--picture' needs '--from'"},
        {"--picture=sprites --from=$2000 sprite.prg", "the option '--picture' needs '-o FILE' for the PNG"},
        {"--from=$2000 -o x.png sprite.prg", "the picture options need '--picture'"},
        {"--picture=bitmap --from=$2000 --count=2 -o x.png sprite.prg",
         "the options '--count' and '--columns' do not apply to '--picture=bitmap'"},
        {"--picture=screen --from=$2000 -o x.png sprite.prg", "the option '--picture=screen' needs '--charset'"},
        {"--picture=sprites --from=$2000 --analyze -o x.png sprite.prg",
         "the option '--picture' goes with no listing option"},
        {"--picture=sprites --from=$2000 --scale=0 -o x.png sprite.prg",
         "invalid argument '0' for '--scale': a number from 1 to 16 expected"},
        {"--picture=sprites --from=$2000 --colours=0,1,2,3,4 -o x.png sprite.prg",
         "invalid argument for '--colours': at most four colours expected"},
        {"--picture=sprites --from=$2000 --colours=pink -o x.png sprite.prg",
         "invalid argument for '--colours': 'pink' is no C64 colour (0-15 or a name such as light-grey)"},
        {"--picture=chars --from=$2000 --charset=$2000 -o x.png sprite.prg",
         "the option '--charset' applies to '--picture=screen' only"},
    };
    for (const auto& c : usage) {
        SCOPED_TRACE(c.args);
        const Outcome run = KorpelList(Words(c.args), dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("korpel-list: ") + c.error + "\nTry 'korpel-list --help' for more information.\n");
    }
    // Too large to write: the file that was there stays as it was.
    dir.Write("old.png", Bytes{'o', 'l', 'd'});
    const Outcome big = KorpelList(Words("--picture=sprites --from=$2000 --count=8192 --columns=1 --scale=16 -o old.png "
                                         "sprite.prg"),
                                   dir.Path());
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("old.png: the picture would be 384 x 2752512 pixels, more than 16384 a side"),
              std::string::npos)
        << big.err;
    EXPECT_EQ(test::ReadAll(dir.File("old.png")), "old");
    // Nor may the picture take the program's place.
    const Outcome self = KorpelList(Words("--picture=sprites --from=$2000 -o sprite.prg sprite.prg"), dir.Path());
    EXPECT_EQ(self.status, 1);
    EXPECT_EQ(SpriteProgram(), [&] {
        const std::string text = test::ReadAll(dir.File("sprite.prg"));
        return Bytes(text.begin(), text.end());
    }());
}

}  // namespace
}  // namespace korpel
