// korpel-list on disk and tape images, run as a script would run it.
#include <gtest/gtest.h>

#include "c64/device_comments.h"
#include "disk_images.h"
#include "engine_listing.h"
#include "korpel_list_run.h"
#include "listing/listing_writer.h"
#include "program/program_image.h"

namespace korpel {
namespace {

using namespace test;

class ImageListing : public ::testing::Test {
protected:
    void SetUp() override {
        const ToolRun made = MakeImage(dir.File("disk.d64"),
                                       {{ExamplePath("demo.prg"), "notes", {"-T", "SEQ"}},
                                        {ExamplePath("border-flash.prg"), "border flash", {}},
                                        {ExamplePath("demo.prg"), "demo", {}}},
                                       dir, {"-4"}, "TOOLS", "TL 2A");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    TempDir dir;
};

TEST_F(ImageListing, DirShowsTheDirectoryAsTheC64Does) {
    const Outcome run = KorpelList({"--dir", "disk.d64"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "0 \"TOOLS           \" TL 2A\n"
              "1    \"NOTES\"            SEQ\n"
              "1    \"BORDER FLASH\"     PRG\n"
              "1    \"DEMO\"             PRG\n"
              "746 BLOCKS FREE.\n");
}

// A file of an image and the same file loose list alike (two paths that
// must agree); what the text says is held by the example's listing.
TEST_F(ImageListing, FileListsTheFirstMatchExactlyAsTheLooseFile) {
    const std::string flash = ExamplePath("border-flash.prg");
    const std::string demo = ExamplePath("demo.prg");
    const struct {
        std::vector<std::string> args;
        std::string loose, header;
        listing::ListingOptions options;
        bool comments;
    } cases[] = {
        {{"disk.d64"}, flash, "disk.d64:BORDER FLASH", {}, true},  // the first PRG
        {{"--file", "demo", "disk.d64"}, demo, "disk.d64:DEMO", {}, true},
        {{"--file=?EMO", "disk.d64"}, demo, "disk.d64:DEMO", {}, true},
        {{"disk.d64", "--file", "B*"}, flash, "disk.d64:BORDER FLASH", {}, true},
        {{"--file", "*", "disk.d64"}, demo, "disk.d64:NOTES", {}, true},  // any type, loaded as a program
        {{"--no-addresses", "--no-comments", "--file", "demo", "disk.d64"}, demo, "disk.d64:DEMO", {0, 1}, false},
        {{"--no-raw-bytes", "--file", "border flash", "disk.d64"}, flash, "disk.d64:BORDER FLASH", {1, 0}, true},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, test::EngineListing(c.loose, c.header, c.options, c.comments)) << c.args[0];
    }
    EXPECT_EQ(KorpelList({"disk.d64"}, dir.Path()).out,
              test::ListingFixture(ExamplePath("border-flash.lst"), "disk.d64:BORDER FLASH"));

    const Outcome toFile = KorpelList({"-o", "out.lst", "--file", "demo", "disk.d64"}, dir.Path());
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadAll(dir.File("out.lst")), test::EngineListing(demo, "disk.d64:DEMO"));
}

TEST_F(ImageListing, StandardInputIsAnImageForDirAndFile) {
    const Outcome named = KorpelList({"--dir", "disk.d64"}, dir.Path());
    const Bytes image = [&] {
        const std::string bytes = ReadAll(dir.File("disk.d64"));
        return Bytes(bytes.begin(), bytes.end());
    }();
    const std::string path = dir.File("disk.d64");
    // Through a pipe, as cat disk.d64 | korpel-list --dir -, and as < disk.d64.
    for (const Streams& in : {Streams{.stdinPipe = &image}, Streams{.stdinPath = path.c_str()}}) {
        SCOPED_TRACE(in.stdinPipe ? "pipe" : "file");
        const Outcome listed = KorpelList({"--dir", "-"}, dir.Path(), in);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.out, named.out);
        const Outcome file = KorpelList({"--file", "demo", "-"}, dir.Path(), in);
        EXPECT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(file.out, test::EngineListing(ExamplePath("demo.prg"), "-:DEMO"));
    }
    // The image it reads is still never overwritten.
    const Streams fromFile{.stdinPath = path.c_str()};
    const Outcome over = KorpelList({"--dir", "-o", "disk.d64", "-"}, dir.Path(), fromFile);
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, "korpel-list: disk.d64: the output file is the image\n");
    EXPECT_EQ(ReadAll(path), std::string(image.begin(), image.end()));
    // What no image is says so, named "-".
    const Bytes junk(1000, 0x55);
    const Outcome bad = KorpelList({"--dir", "-"}, dir.Path(), {.stdinPipe = &junk});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("korpel-list: -: its 1000 bytes fit no disk or tape image", 0), 0u) << bad.err;
    const Outcome none = KorpelList({"--dir", "-"}, dir.Path(), {.stdinPath = dir.Path().c_str()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "korpel-list: -: it is a directory\n");
}

TEST_F(ImageListing, TheAnalysisWorksOnAnImagesFileAsOnTheLooseFile) {
    const std::string flash = ExamplePath("border-flash.prg");
    listing::ListingOptions options;
    options.Analyze = 1;
    const Outcome run = KorpelList({"--analyze", "--labels", "flash.lbl", "--file", "border*", "disk.d64"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test::EngineListing(flash, "disk.d64:BORDER FLASH", options));  // as the loose file
    EXPECT_EQ(ReadAll(dir.File("flash.lbl")), "al C:c001 .L_C001\n");

    const Outcome outside = KorpelList({"--analyze", "--entry=1000", "--file", "border*", "disk.d64"}, dir.Path());
    EXPECT_EQ(outside.status, 2);
    EXPECT_EQ(outside.out, "");
    EXPECT_NE(outside.err.find("entry point $1000 lies outside the body"), std::string::npos) << outside.err;
}

TEST_F(ImageListing, FaultsNameTheImageTheFileAndWhatIsWrong) {
    std::string good = ReadAll(dir.File("disk.d64"));
    auto broken = [&](const std::string& name, std::size_t at, std::vector<std::uint8_t> bytes) {
        std::string image = good;
        for (std::size_t i = 0; i < bytes.size(); ++i) image[at + i] = static_cast<char>(bytes[i]);
        dir.Write(name, Bytes(image.begin(), image.end()));
    };
    const std::size_t bam = 0x16500, firstDir = 0x16600;
    broken("off.d64", bam, {30, 30});                  // the directory begins off the disk
    broken("loop.d64", firstDir, {18, 1});             // the directory chain loops (one sector anyway)
    broken("lost.d64", firstDir + 32 + 3, {0, 0});      // BORDER FLASH begins at track 0
    dir.Write("short.d64", Bytes(1000, 0));
    dir.Write("plain.prg", Bytes(174848, 0));  // a program file, whatever its size

    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--dir", "short.d64"}, 1, "korpel-list: short.d64: its 1000 bytes fit no disk or tape image: a D64 has 174848,"},
        {{"short.d64"}, 1, "korpel-list: short.d64: its 1000 bytes fit no disk or tape image"},
        {{"--dir", "off.d64"}, 1, "korpel-list: off.d64: the directory begins at track 30 sector 30, which is not on the disk\n"},
        {{"--file", "x", "disk.d64"}, 1, "korpel-list: disk.d64: no file in its directory is named \"x\"\n"},
        {{"--file", "border*", "lost.d64"}, 1, "korpel-list: lost.d64: \"BORDER FLASH\": its first block, track 0 sector 0, is not on the disk\n"},
        {{"--dir", "missing.d64"}, 1, "korpel-list: missing.d64: No such file or directory\n"},
        {{"--dir", "--file", "x", "disk.d64"}, 2, "korpel-list: --dir and --file cannot be given together\n"},
        {{"--file"}, 2, "korpel-list: option '--file' requires an argument\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }

    // The looping directory is shown as far as it goes, with a warning.
    Outcome run = KorpelList({"--dir", "loop.d64"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "korpel-list: warning: loop.d64: the directory sector at track 18 sector 1 links back to "
                       "track 18 sector 1, so the directory chain loops; the directory is shown up to there\n");
    EXPECT_NE(run.out.find("\"DEMO\""), std::string::npos);

    // A .prg is a program file, whatever its size.
    run = KorpelList({"plain.prg"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("\n; Disassembly of plain.prg\n", 0), 0u);
}

TEST_F(ImageListing, AFileCutShortIsListedSoFarWithAWarning) {
    // A file of three blocks whose second links back to the first.
    Bytes big = RandomBytes(2 + 254 * 2 + 10, 3);
    big[0] = 0x00;
    big[1] = 0x10;
    const std::string local = dir.Write("big.prg", big);
    const std::string path = dir.File("cut.d64");
    ASSERT_EQ(MakeImage(path, {{local, "big", {}}}, dir).status, 0);
    std::string image = ReadAll(path);
    const std::size_t first = 0x16600 + 3;
    auto offset = [](int track, int sector) { return static_cast<std::size_t>(((track - 1) * 21 + sector) * 256); };
    const int t1 = image[first], s1 = image[first + 1];
    const std::size_t second = offset(image[offset(t1, s1)], image[offset(t1, s1) + 1]);
    image[second] = static_cast<char>(t1);
    image[second + 1] = static_cast<char>(s1);
    dir.Write("cut.d64", Bytes(image.begin(), image.end()));

    const Outcome run = KorpelList({"cut.d64"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "korpel-list: warning: cut.d64: \"BIG\": block 2, at track 1 sector 10, links back to track "
                       "1 sector 0, so the sector chain loops; the file is read up to there (508 bytes)\n");
    Bytes partial(big.begin(), big.begin() + 508);
    // Exactly the listing of the part that was read, as a loose file.
    EXPECT_EQ(run.out, test::EngineListing(dir.Write("partial.prg", partial), "cut.d64:BIG"));
}

TEST(TapeListing, ListsFromAT64) {
    TempDir dir;
    const std::string flashText = ReadAll(ExamplePath("border-flash.prg"));
    dir.Write("tape.t64", MakeTape("GAMES", {{"BORDER FLASH", Bytes(flashText.begin(), flashText.end())}}));
    Outcome run = KorpelList({"--dir", "tape.t64"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "0 \"GAMES           \"\n1    \"BORDER FLASH\"     PRG\n");
    run = KorpelList({"tape.t64"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, test::ListingFixture(ExamplePath("border-flash.lst"), "tape.t64:BORDER FLASH"));
}

}  // namespace
}  // namespace korpel
