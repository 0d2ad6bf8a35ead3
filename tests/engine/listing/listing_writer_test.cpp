#include "listing/listing_writer.h"
#include "listing/write_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "c64/device_comments.h"
#include "program/program_file.h"
#include "program/program_image.h"
#include "program_images.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;

// Under a Windows path, which the header shows as it is.
program::ProgramImage Image(int loadAddress, Bytes body, std::string name = "D:\\c64\\demo.prg") {
    return test::ImageOf(loadAddress, std::move(body), std::move(name));
}

std::string List(const program::ProgramImage& image, int addresses, int rawBytes, bool comments = true) {
    program::StringSink sink;
    const c64::CommentSource source = comments ? c64::CommentSource(c64::LookupDeviceComment) : c64::CommentSource();
    listing::WriteListing(image, listing::ListingOptions{addresses, rawBytes}, source, sink);
    return sink.text;
}

std::string Header(const char* origin) {
    return std::string("\n; Disassembly of D:\\c64\\demo.prg\n\n*=$") + origin + "\n\n";
}

const Bytes kDemo = {0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};

TEST(WriteListing, TheDemoProgramWithBothColumns) {
    EXPECT_EQ(List(Image(0xC000, kDemo), 1, 1),
              Header("C000") +
                  "\nC000  A2 00          LDX #$00       "
                  "\nC002  BD 0E C0       LDA $C00E,X    "
                  "\nC005  8D 20 D0       STA $D020      ; VIC Screen border colour."
                  "\nC008  E8             INX            "
                  "\nC009  D0 F7          BNE $C002      "
                  "\nC00B  60             RTS            \n\n"
                  "\nC00C  02                            "
                  "\nC00D  AD");
}

TEST(WriteListing, TheDemoProgramWithoutColumns) {
    EXPECT_EQ(List(Image(0xC000, kDemo), 0, 0),
              Header("C000") +
                  "\nLDX #$00       "
                  "\nLDA $C00E,X    "
                  "\nSTA $D020      ; VIC Screen border colour."
                  "\nINX            "
                  "\nBNE $C002      "
                  "\nRTS            \n\n"
                  "\n               "
                  "\n");
}

TEST(WriteListing, EachColumnAlone) {
    const program::ProgramImage image = Image(0xC000, {0xA2, 0x00});
    EXPECT_EQ(List(image, 1, 0), Header("C000") + "\nC000  LDX #$00       ");
    EXPECT_EQ(List(image, 0, 1), Header("C000") + "\nA2 00          LDX #$00       ");
}

TEST(WriteListing, EdgesOfTheBody) {
    const std::string mirror = "; VIC Control register 1 (raster line MSb/mode/hide/y-scroll) (mirror).";
    const struct {
        int loadAddress;
        Bytes body;
        int addresses, rawBytes;
        std::string items;
    } cases[] = {
        // The header alone; the file ends with two line feeds.
        {0xC000, {}, 1, 1, ""},
        // Cut off by the end: the opcode alone, or an empty line.
        {0xC000, {0xA9}, 1, 1, "\nC000  A9"},
        {0xC000, {0xA9}, 0, 1, "\n"},
        // Each byte that would have been an operand is an item of its own.
        {0xC000, {0xA9, 0x00, 0x8D, 0x20}, 1, 1, "\nC000  A9 00          LDA #$00       \nC002  8D\nC003  20"},
        {0xC000, {0xA9, 0x00, 0xAD, 0x60}, 1, 1,
         "\nC000  A9 00          LDA #$00       \nC002  AD\nC003  60             RTS            \n\n"},
        // No opcode: an empty instruction field.
        {0xC000, {0x02}, 0, 0, "\n               "},
        {0xC000, {0x02}, 0, 1, "\n02                            "},
        {0xC000, {0x40}, 0, 0, "\nRTI            \n\n"},
        // The raw-byte column is 15 wide for every length.
        {0xC000, {0xEA, 0xA9, 0x01, 0xAD, 0x12, 0x34}, 0, 1,
         "\nEA             NOP            \nA9 01          LDA #$01       \nAD 12 34       LDA $3412      "},
        // The longest comment, printed whole.
        {0xC000, {0x8D, 0x51, 0xD0}, 0, 0, "\nSTA $D051      " + mirror},
        // One-byte operands never get a comment; an empty comment no "; ".
        {0xC000, {0xA5, 0xD0, 0xD0, 0x1E, 0x8D, 0x2F, 0xD0}, 0, 0,
         "\nLDA $D0        \nBNE $C022      \nSTA $D02F      "},
        // Addresses wrap within 16 bits.
        {0xFFFE, {0xEA, 0xEA, 0xEA, 0xEA}, 1, 0,
         "\nFFFE  NOP            \nFFFF  NOP            \n0000  NOP            \n0001  NOP            "},
        {0xFFFF, {0xEA, 0x4C}, 1, 0, "\nFFFF  NOP            \n0000  4C"},
    };
    for (const auto& c : cases) {
        char origin[5];
        std::snprintf(origin, sizeof origin, "%04X", c.loadAddress);
        EXPECT_EQ(List(Image(c.loadAddress, c.body), c.addresses, c.rawBytes), Header(origin) + c.items);
    }
}

TEST(WriteListing, CommentsOnlyWithASource) {
    const program::ProgramImage image = Image(0xC000, {0x8D, 0x20, 0xD0, 0x6C, 0x20, 0xD0});
    EXPECT_EQ(List(image, 0, 0, false), Header("C000") + "\nSTA $D020      \nJMP ($D020)    ");

    // The source is asked once per two-byte operand, with the operand value.
    std::vector<int> asked;
    const c64::CommentSource spy = [&](int address, c64::CommentText& out) {
        asked.push_back(address);
        out.Append("x");
    };
    program::StringSink sink;
    listing::WriteListing(Image(0xC000, {0xA9, 0x01, 0x8D, 0x34, 0x12, 0xEA, 0xBD, 0xFF, 0x00, 0x2C}), {0, 0}, spy, sink);
    EXPECT_EQ(asked, (std::vector<int>{0x1234, 0x00FF}));
}

TEST(WriteListing, KeepsTheFileNameAsGiven) {
    const program::ProgramImage image = Image(0x0801, {}, "C:\\My Programs\\a b.prg");
    EXPECT_EQ(List(image, 1, 1), "\n; Disassembly of C:\\My Programs\\a b.prg\n\n*=$0801\n\n");
}

// The body may come in windows of any size; the listing must be the same.
TEST(ListingWriter, WindowsOfAnySizeGiveTheSameListing) {
    const Bytes body = test::RandomBytes(5000, 7);
    const program::ProgramImage image = Image(0xFF00, body);
    for (int addresses : {0, 1}) {
        const std::string whole = List(image, addresses, 1);
        for (std::size_t windowSize : {1u, 2u, 3u, 4u, 7u, 64u}) {
            program::StringSink sink;
            const c64::CommentSource comments = c64::LookupDeviceComment;
            listing::ListingWriter writer({addresses, 1}, comments, sink);
            writer.WriteHeader(image.FileName, image.LoadAddress);
            std::size_t start = 0;
            while (start < body.size()) {
                const std::size_t end = std::min(body.size(), start + windowSize + 2);
                const bool last = end == body.size();
                const std::size_t taken = writer.WriteItems({body.data() + start, end - start}, last);
                ASSERT_TRUE(taken > 0 || !last);
                start += taken;
                if (last) {
                    ASSERT_EQ(start, body.size());
                }
            }
            writer.Finish();
            EXPECT_EQ(sink.text, whole) << "window " << windowSize;
        }
    }
}

TEST(WriteListing, StreamingAFileGivesTheListingOfItsImage) {
    test::TempDir dir;
    // Bodies that end across the 64 KiB blocks the file is read in.
    for (std::size_t n : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
        Bytes file = {0x00, 0x20};
        const Bytes body = test::RandomBytes(n, static_cast<std::uint32_t>(n) + 1);
        file.insert(file.end(), body.begin(), body.end());
        if (n >= 65536) file[2 + 65535] = 0xAD;  // an instruction straddling the block edge
        const std::string path = dir.Write("p.prg", file);

        program::ProgramImage image;
        ASSERT_TRUE(program::LoadProgram(image, path, {}));
        program::Notice failure;
        std::optional<program::ProgramFile> stream = program::ProgramFile::Open(path, failure);
        ASSERT_TRUE(stream);
        program::StringSink sink;
        const c64::CommentSource comments = c64::LookupDeviceComment;
        ASSERT_TRUE(listing::WriteListing(*stream, path, {1, 1}, comments, sink, failure));
        EXPECT_EQ(sink.text, List(image, 1, 1)) << n;

        // The same body from memory, and from a pipe whose length is known
        // only once it ends, in pieces of another size than the blocks.
        program::ProgramFile inMemory = program::ProgramFile::FromMemory(path, 0x2000, Bytes(file.begin() + 2, file.end()), {});
        program::StringSink fromMemory;
        ASSERT_TRUE(listing::WriteListing(inMemory, path, {1, 1}, comments, fromMemory, failure));
        EXPECT_TRUE(fromMemory.text == sink.text) << n;

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int savedInput = ::dup(STDIN_FILENO);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        std::thread writer([&] {
            for (std::size_t done = 0; done < file.size();) {
                const ssize_t put = ::write(fds[1], file.data() + done, std::min<std::size_t>(5000, file.size() - done));
                if (put <= 0) break;
                done += static_cast<std::size_t>(put);
            }
            ::close(fds[1]);
        });
        std::optional<program::ProgramFile> piped = program::ProgramFile::OpenStandardInput(failure);
        ::dup2(savedInput, STDIN_FILENO);
        ::close(savedInput);
        ASSERT_TRUE(piped) << failure.detail;
        EXPECT_FALSE(piped->LengthKnown());
        program::StringSink fromPipe;
        EXPECT_TRUE(listing::WriteListing(*piped, path, {1, 1}, comments, fromPipe, failure)) << failure.detail;
        writer.join();
        EXPECT_TRUE(fromPipe.text == sink.text) << n;
    }
}

// Fails from its `failAt`-th block on, as a full disk does, and counts what
// it is handed.
class FailingSink : public program::ListingSink {
public:
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    void Write(std::string_view block) override {
        ++blocks;
        bytes += block.size();
    }
    bool Failed() const override { return blocks >= failAt_; }
    int blocks = 0;
    std::size_t bytes = 0;

private:
    int failAt_;
};

// A failed write ends the listing at once, on both paths, instead of
// producing the rest of it for nothing.
TEST(WriteListing, StopsAtTheFirstFailedWrite) {
    test::TempDir dir;
    Bytes file = {0x00, 0x20};
    const Bytes body = test::RandomBytes(1 << 20);
    file.insert(file.end(), body.begin(), body.end());
    const std::string path = dir.Write("p.prg", file);
    program::ProgramImage image;
    ASSERT_TRUE(program::LoadProgram(image, path, {}));
    const c64::CommentSource comments = c64::LookupDeviceComment;
    for (int failAt : {1, 3}) {
        SCOPED_TRACE(failAt);
        FailingSink loaded(failAt);
        EXPECT_FALSE(listing::WriteListing(image, {1, 1}, comments, loaded));
        EXPECT_EQ(loaded.blocks, failAt);

        program::Notice failure;
        std::optional<program::ProgramFile> stream = program::ProgramFile::Open(path, failure);
        ASSERT_TRUE(stream);
        FailingSink streamed(failAt);
        // The file was read as far as needed; the sink's failure is the caller's to report.
        EXPECT_TRUE(listing::WriteListing(*stream, path, {1, 1}, comments, streamed, failure));
        EXPECT_TRUE(failure.text.empty());
        EXPECT_EQ(streamed.blocks, failAt);
    }

    // A real one: /dev/full takes nothing.
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        std::setvbuf(full, nullptr, _IONBF, 0);
        program::FileSink sink(full);
        EXPECT_FALSE(listing::WriteListing(image, {1, 1}, comments, sink));
        EXPECT_EQ(sink.Error(), ENOSPC);
        EXPECT_LE(sink.Written(), std::uint64_t{64 << 10});
        std::fclose(full);
    }
}

// The watch is asked once per block of text, with the body listed so far
// growing, and ends the listing when it says no.
TEST(WriteListing, AskedOncePerBlockAndStoppedWhenItSaysNo) {
    program::ProgramImage image;
    image.FileName = "p.prg";
    image.LoadAddress = 0x0801;
    image.Body = test::RandomBytes(1 << 20);
    const c64::CommentSource comments = c64::LookupDeviceComment;
    const std::string whole = List(image, 1, 1);

    std::vector<std::uint64_t> asked;
    listing::ListingControl control{[&](std::uint64_t done) {
        asked.push_back(done);
        return true;
    }};
    program::StringSink sink;
    EXPECT_TRUE(listing::WriteListing(image, {1, 1}, comments, sink, control));
    EXPECT_EQ(sink.text, whole);
    // Blocks are a little short of 64 KiB: an item never straddles two.
    EXPECT_GE(asked.size(), whole.size() / (64 << 10));
    EXPECT_LE(asked.size(), whole.size() / ((64 << 10) - 256) + 1);
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    ASSERT_FALSE(asked.empty());
    EXPECT_GT(asked.front(), 0u);
    EXPECT_LT(asked.back(), image.Body->size());

    int calls = 0;
    program::StringSink stopped;
    EXPECT_FALSE(listing::WriteListing(image, {1, 1}, comments, stopped, listing::ListingControl{[&](std::uint64_t) {
                                  return ++calls < 3;
                              }}));
    EXPECT_EQ(calls, 3);
    EXPECT_LE(stopped.text.size(), std::size_t{3} << 16);
    EXPECT_EQ(stopped.text, whole.substr(0, stopped.text.size()));
}

}  // namespace
}  // namespace korpel
