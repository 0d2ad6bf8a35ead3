#include <gtest/gtest.h>

#include "format_files.h"
#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "formats/memory_merge.h"
#include "opening/open_name.h"
#include "text/address_text.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel::test {
namespace {

std::vector<std::string> Overlaps(const std::vector<formats::MemoryPiece>& pieces) {
    return formats::MergePieces(pieces).overlaps;
}

TEST(JoinedMemory, LaterFilesWinAndEachOverlapSaysWhere) {
    const Bytes a(0x100, 0xAA), b(0x10, 0xBB), c(0x20, 0xCC);
    const formats::MergedMemory m = formats::MergePieces({{"a.prg", 0x1000, a}, {"b.prg", 0x1080, b}, {"c.prg", 0x1088, c}});
    EXPECT_EQ(m.loadAddress, 0x1000u);
    ASSERT_EQ(m.body.size(), 0x100u);
    EXPECT_EQ(m.body[0x7F], 0xAA);
    EXPECT_EQ(m.body[0x80], 0xBB);
    EXPECT_EQ(m.body[0x88], 0xCC);
    EXPECT_EQ(m.body[0xA7], 0xCC);
    EXPECT_EQ(m.body[0xA8], 0xAA);
    EXPECT_EQ(m.overlaps, (std::vector<std::string>{"b.prg overwrites a.prg at $1080-$108F",
                                                    "c.prg overwrites b.prg at $1088-$108F",
                                                    "c.prg overwrites a.prg at $1090-$10A7"}));
    EXPECT_TRUE(m.gaps.empty());
}

TEST(JoinedMemory, GapsBetweenFilesAreData) {
    const Bytes a(4, 0xEA), b(2, 0x60);
    const formats::MergedMemory m = formats::MergePieces({{"high", 0xC000, b}, {"low", 0x0801, a}});
    EXPECT_EQ(m.loadAddress, 0x0801u);
    ASSERT_EQ(m.gaps.size(), 1u);
    EXPECT_EQ(m.gaps[0].first, 0x0805);
    EXPECT_EQ(m.gaps[0].last, 0xBFFF);
    EXPECT_TRUE(m.overlaps.empty());
    EXPECT_TRUE(Overlaps({{"x", 0x1000, a}, {"y", 0x1004, b}}).empty());  // touching is no overlap
    EXPECT_EQ(Overlaps({{"x", 0x1000, a}, {"y", 0x1003, b}}), std::vector<std::string>{"y overwrites x at $1003"});
    // An empty file stretches the memory nowhere, below or above.
    const formats::MergedMemory empty = formats::MergePieces({{"none", 0xC000, {}}, {"low", 0x0801, a}, {"zero", 0x0000, {}}});
    EXPECT_EQ(empty.loadAddress, 0x0801u);
    EXPECT_EQ(empty.body.size(), 4u);
    EXPECT_TRUE(empty.gaps.empty());
    EXPECT_EQ(formats::MergePieces({{"none", 0xC000, {}}}).loadAddress, 0xC000u);
}

// Bytes kept past $FFFF are named as such, never as an address that wraps
// to $0000; past ten overlaps, one line counts the rest.
TEST(JoinedMemory, OverlapsPastTheTopAndManyOverlapsAreNamedPlainly) {
    const Bytes high(32, 0xEA), higher(32, 0x60), one(1, 0x02);
    EXPECT_EQ(Overlaps({{"a", 0xFFF0, high}, {"b", 0xFFF8, higher}}),
              std::vector<std::string>{"b overwrites a at $FFF8-$FFFF and 16 bytes past $FFFF"});
    EXPECT_EQ(Overlaps({{"a", 0xFFF0, high}, {"b", 0xFFFF, one}}), std::vector<std::string>{"b overwrites a at $FFFF"});
    const Bytes beyond(3, 0x00);
    // a: $FFF0-$1000F; c lies wholly past $FFFF, over a's bytes there.
    EXPECT_EQ(Overlaps({{"a", 0xFFF0, high}, {"c", 0x10001, beyond}}), std::vector<std::string>{"c overwrites a at 3 bytes past $FFFF"});
    EXPECT_EQ(text::MemoryRange(0xFFFF, 0x10000), "$FFFF and 1 byte past $FFFF");
    program::ProgramImage top;
    top.FileName = "top.prg";
    top.LoadAddress = 0xFFF0;
    top.Body = high;
    std::vector<program::ProgramImage> more(1);
    more[0].FileName = "one.prg";
    more[0].LoadAddress = 0x1000;
    more[0].Body = one;
    formats::JoinMemory(top, more, {});
    EXPECT_EQ(top.Facts.notes.at(0), "File: top.prg at $FFF0-$FFFF and 16 bytes past $FFFF");
    EXPECT_EQ(top.Facts.notes.at(1), "File: one.prg at $1000-$1000");
    EXPECT_EQ(text::MemoryRange(0x1000, 0x10FF), "$1000-$10FF");

    std::vector<formats::MemoryPiece> many;
    for (int i = 0; i < 1000; ++i) many.push_back({std::string("p").append(std::to_string(i)), 0x8000, one});
    const std::vector<std::string> lines = Overlaps(many);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "p1 overwrites p0 at $8000");
    EXPECT_EQ(lines[9], "p10 overwrites p9 at $8000");
    EXPECT_EQ(lines[10], "and 989 more overlaps");
}

TEST(JoinedMemory, TheListingCoversAllFilesAndTheirGapsAsData) {
    program::ProgramImage main;
    main.FileName = "loader.prg";
    main.LoadAddress = 0x1000;
    main.Body = Bytes{0x20, 0x00, 0x20, 0x60};  // JSR $2000, RTS
    program::ProgramImage part;
    part.FileName = "part.prg";
    part.LoadAddress = 0x2000;
    part.Body = Bytes{0xEE, 0x20, 0xD0, 0x60};  // INC $D020, RTS
    std::vector<program::ProgramImage> more;
    more.push_back(std::move(part));
    std::vector<program::Notice> warnings;
    formats::JoinMemory(main, more, [&](const program::Notice& n) { warnings.push_back(n); });
    EXPECT_TRUE(warnings.empty());
    listing::ListingOptions options;
    options.Analyze = 1;
    program::StringSink sink;
    listing::WriteListing(main, options, c64::CommentSource(), sink);
    EXPECT_NE(sink.text.find("; Disassembly of loader.prg\n; File: loader.prg at $1000-$1003\n"
                             "; File: part.prg at $2000-$2003\n"),
              std::string::npos)
        << sink.text.substr(0, 300);
    EXPECT_NE(sink.text.find("JSR L_2000"), std::string::npos);
    EXPECT_NE(sink.text.find("INC VIC_BORDER"), std::string::npos);
}

TEST(JoinedMemory, TwoTunesNamesStayApart) {
    TempDir dir;
    const Bytes player = {0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60, 0xEE, 0x01, 0xD4, 0x60};
    SidFields first;
    first.play = 0x1006;
    SidFields second = first;
    second.load = second.init = 0x2000;
    second.play = 0x2006;
    program::ProgramImage image;
    program::Notice failure;
    ASSERT_TRUE(opening::OpenNamedFile(image, dir.Write("a.sid", SidTuneBytes(first, player)), failure, {}));
    ASSERT_TRUE(opening::JoinNamedFiles(image, {dir.Write("b.sid", SidTuneBytes(second, player))}, {}, failure));
    listing::ListingOptions options;
    options.Analyze = 1;
    program::StringSink sink;
    listing::WriteListing(image, options, c64::CommentSource(), sink);
    for (const char* label : {"INIT:", "PLAY:", "INIT_2:", "PLAY_2:"})
        EXPECT_NE(sink.text.find(std::string("\n") + label + "\n"), std::string::npos) << label;
}

TEST(RawBinary, TheWholeFileIsTheBodyAtTheAddressGiven) {
    TempDir dir;
    const std::string path = dir.Write("rom.bin", Bytes{0xA9, 0x00, 0x60});
    program::ProgramImage image;
    program::Notice failure;
    ASSERT_TRUE(formats::LoadRawBinary(image, path, 0xE000, failure)) << failure.detail;
    EXPECT_EQ(image.LoadAddress, 0xE000);
    EXPECT_EQ(image.BodyLength(), 3);
    EXPECT_EQ(image.FileSize, 3);
    EXPECT_FALSE(formats::LoadRawBinary(image, dir.File("missing.bin"), 0, failure));
    EXPECT_EQ(failure.detail.rfind(dir.File("missing.bin") + ": ", 0), 0u);
    EXPECT_EQ(image.LoadAddress, 0xE000);  // kept as it was
}

}  // namespace
}  // namespace korpel::test
