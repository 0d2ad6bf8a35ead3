#include <gtest/gtest.h>

#include "format_files.h"
#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "formats/memory_merge.h"
#include "opening/open_name.h"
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
