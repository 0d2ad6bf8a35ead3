// Disk images made by cc1541 from the example programs and from programs
// of awkward lengths: every file must come back byte for byte, its listing
// must be the loose file's apart from the header's name, and the directory
// must agree with what cc1541 says it wrote.
#include <gtest/gtest.h>

#include <bit>
#include <regex>

#include "c64/device_comments.h"
#include "disk_images.h"
#include "images/image_file.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel {
namespace {

using namespace test;
using images::OpenImage;

struct Program {
    std::string local;  // path of the loose file
    std::string name;   // for cc1541's -f
    std::string readable;
    std::vector<std::string> flags;
    std::string typeName = "PRG";
};

// A program of `length` bytes after the load address $0801.
Bytes ProgramOf(std::size_t length, std::uint32_t seed) {
    Bytes bytes = RandomBytes(length + 2, seed);
    bytes[0] = 0x01;
    bytes[1] = 0x08;
    return bytes;
}

std::string ListingOf(const program::ProgramImage& image) {
    program::StringSink sink;
    listing::WriteListing(image, {}, c64::LookupDeviceComment, sink);
    return sink.text;
}

// The listing without its first line, the header naming the file.
std::string WithoutHeader(const std::string& listing) {
    const std::size_t header = listing.find('\n', 1);
    return header == std::string::npos ? listing : listing.substr(header);
}

class ImageRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // One and two blocks exactly, one byte more, a long one across many
        // tracks, the examples, names long and odd, and types and flags.
        programs = {
            {ExamplePath("border-flash.prg"), "border flash", "BORDER FLASH", {}},
            {ExamplePath("demo.prg"), "demo", "DEMO", {}},
            {dir.Write("b254.prg", ProgramOf(252, 1)), "exactly-1-block", "EXACTLY-1-BLOCK", {}},
            {dir.Write("b508.prg", ProgramOf(506, 2)), "sixteen chars ok", "SIXTEEN CHARS OK", {}},
            {dir.Write("b509.prg", ProgramOf(507, 3)), "odd#5c#ff#2c8,1", "ODD{$5C}{$FF},8,1", {}},
            {dir.Write("long.prg", ProgramOf(40000, 4)), "long one", "LONG ONE", {}},
            {dir.Write("data.seq", ProgramOf(300, 5)), "a seq file", "A SEQ FILE", {"-T", "SEQ"}, "SEQ"},
            {dir.Write("lock.prg", ProgramOf(10, 6)), "locked", "LOCKED", {"-P"}},
            {dir.Write("tiny.prg", Bytes{0x00, 0xC0}), "load address only", "LOAD ADDRESS ONL", {}},
        };
    }

    std::vector<ImageFile> Files() const {
        std::vector<ImageFile> files;
        for (const Program& p : programs) files.push_back({p.local, p.name, p.flags});
        return files;
    }

    // Makes the image, then checks everything of it.
    void Check(const std::string& fileName, const std::vector<std::string>& diskFlags, const std::string& format,
               std::size_t errorBytes = 0) {
        SCOPED_TRACE(fileName);
        const std::string path = dir.File(fileName);
        const ToolRun made = MakeImage(path, Files(), dir, diskFlags);
        ASSERT_EQ(made.status, 0) << "cc1541 (" KORPEL_CC1541 ") failed or is missing; "
                                     "scripts/install-deps.sh installs it\n"
                                  << made.output;
        if (errorBytes > 0) {
            // The same disk with the error byte of each sector behind it.
            std::string bytes = ReadAll(path);
            bytes.append(errorBytes, '\x01');
            dir.Write(fileName, Bytes(bytes.begin(), bytes.end()));
        }

        program::Notice failure;
        std::optional<images::OpenedImage> image = OpenImage(path, failure);
        ASSERT_TRUE(image) << failure.detail;
        EXPECT_EQ(image->format->name, format);
        EXPECT_TRUE(image->directory.warnings.empty());
        EXPECT_EQ(images::HeaderLine(image->directory).substr(0, 20), "0 \"KORPEL TEST     \"");
        EXPECT_EQ(image->directory.id, "KT 2A");

        // cc1541 prints the free blocks of what it wrote. On a D71 it counts
        // the free sectors of track 53 too, which the 1571 keeps for the BAM
        // of side 1 and leaves out, as the reader does.
        std::smatch free;
        ASSERT_TRUE(std::regex_search(made.output, free, std::regex("(\\d+) blocks free")));
        int expected = std::stoi(free[1].str());
        if (format == "D71") {
            const std::size_t track53 = 0x41000 + 3 * (53 - 36);  // its bitmap in 53/0
            for (std::size_t i = 0; i < 3; ++i) expected -= std::popcount(static_cast<unsigned>(image->bytes[track53 + i]));
        }
        EXPECT_EQ(images::BlocksFreeLine(image->directory), std::to_string(expected) + " BLOCKS FREE.");

        ASSERT_EQ(image->directory.entries.size(), programs.size());
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Program& p = programs[i];
            const images::DirectoryEntry& entry = image->directory.entries[i];
            SCOPED_TRACE(p.readable);
            const std::string loose = ReadAll(p.local);
            EXPECT_EQ(entry.readable, p.readable);
            EXPECT_EQ(images::FileTypeName(entry.type), p.typeName);
            EXPECT_EQ(entry.blocks, static_cast<int>((loose.size() + 253) / 254));
            EXPECT_EQ(entry.locked, !p.flags.empty() && p.flags[0] == "-P");

            images::FileContents contents;
            std::string error;
            ASSERT_TRUE(image->format->ReadFile(image->bytes, entry, contents, error)) << error;
            EXPECT_TRUE(contents.warning.empty()) << contents.warning;
            EXPECT_EQ(std::string(contents.bytes.begin(), contents.bytes.end()), loose);

            program::ProgramImage fromImage, fromFile;
            std::vector<program::Notice> notices;
            auto record = [&](const program::Notice& n) { notices.push_back(n); };
            ASSERT_TRUE(images::LoadImageEntry(fromImage, *image, entry, record, record));
            EXPECT_TRUE(notices.empty());
            ASSERT_TRUE(program::LoadProgram(fromFile, p.local, {}));
            EXPECT_EQ(fromImage.FileName, path + ":" + p.readable);
            EXPECT_EQ(fromImage.LoadAddress, fromFile.LoadAddress);
            const std::string listed = ListingOf(fromImage);
            EXPECT_EQ(listed.substr(0, listed.find('\n', 1)), "\n; Disassembly of " + path + ":" + p.readable);
            EXPECT_EQ(WithoutHeader(listed), WithoutHeader(ListingOf(fromFile)));
        }
    }

    TempDir dir;
    std::vector<Program> programs;
};

TEST_F(ImageRoundTrip, D64With35Tracks) { Check("disk.d64", {}, "D64"); }
TEST_F(ImageRoundTrip, D64With35TracksAndErrorBytes) { Check("errors.d64", {}, "D64", 683); }
TEST_F(ImageRoundTrip, D64With40TracksSpeedDos) { Check("speed.d64", {"-4"}, "D64"); }
TEST_F(ImageRoundTrip, D64With40TracksDolphinDosAndErrorBytes) { Check("dolphin.d64", {"-5"}, "D64", 768); }
TEST_F(ImageRoundTrip, D71) { Check("disk.d71", {}, "D71"); }
TEST_F(ImageRoundTrip, D71WithErrorBytes) { Check("errors.d71", {}, "D71", 1366); }
TEST_F(ImageRoundTrip, D81) { Check("disk.d81", {}, "D81"); }
TEST_F(ImageRoundTrip, D81WithErrorBytes) { Check("errors.d81", {}, "D81", 3200); }

TEST_F(ImageRoundTrip, FilesOnTheDirectoryTrackAreStillFiles) {
    // -t lets cc1541 put files on track 18 beside the directory.
    Check("dirtrack.d64", {"-t"}, "D64");
}

// A file that fills nearly the whole disk, so cc1541 puts it on every
// track, the last zones and (on a D71) the second side too: it must come
// back byte for byte, which it does only if every track's sectors are found
// where the format's zones put them.
TEST(ImageTracks, AFileOverEveryTrackComesBackWhole) {
    const struct {
        const char* name;
        std::vector<std::string> flags;
        std::size_t blocks;  // a little under what the empty disk holds
    } cases[] = {
        {"full.d64", {}, 650}, {"full40.d64", {"-4"}, 730}, {"full.d71", {}, 1300}, {"full.d81", {}, 3100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Bytes program = RandomBytes(c.blocks * 254, static_cast<std::uint32_t>(c.blocks));
        program[0] = 0x01;
        program[1] = 0x08;
        const std::string local = dir.Write("full.prg", program);
        const std::string path = dir.File(c.name);
        const ToolRun made = MakeImage(path, {{local, "full", {}}}, dir, c.flags);
        ASSERT_EQ(made.status, 0) << made.output;
        program::Notice failure;
        std::optional<images::OpenedImage> image = OpenImage(path, failure);
        ASSERT_TRUE(image) << failure.detail;
        ASSERT_EQ(image->directory.entries.size(), 1u);
        images::FileContents contents;
        std::string error;
        ASSERT_TRUE(image->format->ReadFile(image->bytes, image->directory.entries[0], contents, error)) << error;
        EXPECT_TRUE(contents.warning.empty()) << contents.warning;
        EXPECT_TRUE(contents.bytes == program) << "the file read back differs";
    }
}

TEST(ImageDirectoryLines, HaveTheC64sLayout) {
    TempDir dir;
    const std::string path = dir.File("layout.d64");
    const std::string big = dir.Write("big.prg", Bytes(254 * 120, 0xEA));
    const ToolRun made = MakeImage(path,
                                   {{ExamplePath("demo.prg"), "demo", {}},
                                    {big, "big", {"-P"}},
                                    {ExamplePath("demo.prg"), "open", {"-O", "-T", "USR"}},
                                    {ExamplePath("demo.prg"), "name#a0,8,1", {}}},
                                   dir, {}, "MY DISK", "MD 2A");
    ASSERT_EQ(made.status, 0) << made.output;
    program::Notice failure;
    auto image = OpenImage(path, failure);
    ASSERT_TRUE(image) << failure.detail;
    const std::vector<std::string> lines = images::DirectoryLines(image->directory);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "0 \"MY DISK         \" MD 2A");
    EXPECT_EQ(lines[1], "1    \"DEMO\"             PRG");
    EXPECT_EQ(lines[2], "120  \"BIG\"              PRG<");
    EXPECT_EQ(lines[3], "1    \"OPEN\"            *USR");
    // What follows the name's first pad byte shows behind the quote.
    EXPECT_EQ(lines[4], "1    \"NAME\",8,1         PRG");
    EXPECT_EQ(lines[5], "541 BLOCKS FREE.");
}

}  // namespace
}  // namespace korpel
