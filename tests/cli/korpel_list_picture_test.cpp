// korpel-list --picture as a script runs it; the PNG is read back with Qt's
// reader, which knows nothing of ours, and compared pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>

#include "graphics/c64_palette.h"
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

QRgb Colour(int number) {
    const graphics::Rgb& c = graphics::C64Palette()[static_cast<std::size_t>(number)];
    return qRgb(c.red, c.green, c.blue);
}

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
