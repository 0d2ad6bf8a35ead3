// The listing map against the text it was recorded with: every item must sit
// on the line the view shows it on.
#include "listing/listing_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "program/program_file.h"
#include "program/program_image.h"
#include "program_images.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::ImageOf;

// The lines as the text view holds them: CR LF and a lone CR end a line too.
std::vector<std::string> ViewLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::string Hex(unsigned value, int digits) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// Every item's line begins with its address and shows its bytes; the items
// cover the body end to end; no other line holds anything past the header.
void ExpectMapMatchesText(const program::ProgramImage& image, const listing::ListingOptions& options, const c64::CommentSource& comments,
                          std::int64_t headerLines) {
    program::StringSink sink;
    listing::ListingMap map;
    listing::WriteListing(image, options, comments, sink, &map);
    program::StringSink plain;
    listing::WriteListing(image, options, comments, plain);
    ASSERT_EQ(sink.text, plain.text) << "recording changed the text";

    const std::vector<std::string> lines = ViewLines(sink.text);
    const Bytes& body = *image.Body;
    ASSERT_EQ(map.BodyLength(), static_cast<std::int64_t>(body.size()));
    std::int64_t offset = 0;
    std::vector<bool> itemLine(lines.size(), false);
    for (const listing::ListedItem& item : map.Items()) {
        ASSERT_EQ(item.offset, offset);
        ASSERT_GE(item.line, headerLines);
        ASSERT_LT(item.line, static_cast<std::int64_t>(lines.size()));
        itemLine[static_cast<std::size_t>(item.line)] = true;
        const std::string& line = lines[static_cast<std::size_t>(item.line)];
        std::string expected;
        if (options.ShowAddresses) expected += Hex(static_cast<unsigned>(map.AddressOf(item.offset)), 4) + "  ";
        if (item.kind == listing::ListedKind::CutOff) {
            if (options.ShowAddresses) expected += Hex(body[static_cast<std::size_t>(item.offset)], 2);
        } else if (options.ShowRawBytes) {
            for (std::uint32_t i = 0; i < item.length; ++i)
                expected += Hex(body[static_cast<std::size_t>(item.offset) + i], 2) + " ";
        }
        ASSERT_EQ(line.substr(0, expected.size()), expected) << "line " << item.line;
        EXPECT_EQ(map.ItemAtLine(item.line), &item);
        EXPECT_EQ(map.ItemCovering(item.offset + item.length - 1), &item);
        offset += item.length;
    }
    EXPECT_EQ(offset, static_cast<std::int64_t>(body.size()));
    for (std::size_t i = static_cast<std::size_t>(headerLines); i < lines.size(); ++i) {
        if (!itemLine[i]) {
            EXPECT_EQ(lines[i], "") << "line " << i;
        }
    }
}

TEST(ListingMap, EveryItemSitsOnItsLineForRandomBodiesAndEveryOptionSet) {
    const c64::CommentSource device = c64::LookupDeviceComment;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Bytes body = test::RandomBytes(1500 + seed * 37, seed);
        // Enough RTS and RTI for the two empty lines after each.
        for (std::size_t i = 0; i < body.size(); i += 41) body[i] = i % 2 ? 0x60 : 0x40;
        const program::ProgramImage image = ImageOf(static_cast<int>(seed * 5003) & 0xFFFF, body);
        for (int addresses : {0, 1})
            for (int raw : {0, 1})
                for (bool comments : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " addresses " << addresses << " raw "
                                                    << raw << " comments " << comments);
                    ExpectMapMatchesText(image, {addresses, raw}, comments ? device : c64::CommentSource(), 6);
                }
    }
}

// A line break or other control character in the file name is shown as
// '?', so the heading keeps its one line and no item moves.
TEST(ListingMap, LineBreaksInTheFileNameAreShownAsQuestionMarks) {
    const Bytes body = {0xA9, 0x01, 0x60, 0xEA, 0xAD};
    // name, the heading's line
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\nb.prg", "; Disassembly of a?b.prg"}, {"a\r\nb.prg", "; Disassembly of a??b.prg"},
        {"a\rb.prg", "; Disassembly of a?b.prg"}, {"\x1b[2Jx", "; Disassembly of ?[2Jx"},
        {"\t\x7f\xc3\xa4", "; Disassembly of ??\xc3\xa4"}};
    for (const auto& [name, heading] : cases) {
        SCOPED_TRACE(name);
        const program::ProgramImage image = ImageOf(0xC000, body, name);
        ExpectMapMatchesText(image, {1, 1}, {}, 6);
        for (const bool analysed : {false, true}) {
            listing::ListingMap map;
            program::StringSink sink;
            listing::ListingOptions options{1, 1};
            options.Analyze = analysed;
            listing::WriteListing(image, options, {}, sink, &map);
            EXPECT_EQ(sink.text.substr(0, heading.size() + 2), "\n" + heading + "\n") << analysed;
            if (!analysed) {
                EXPECT_EQ(map.Items().front().line, 6);
            }
        }
    }
}

TEST(ListingMap, KindsLengthsAndOperandTargets) {
    // JSR $C00A, BNE back to $C000, LDA $12,X, LDA #$05, JMP ($0314), a byte
    // that is no opcode, RTS, then LDA absolute cut off and a BRK.
    const Bytes body = {0x20, 0x0A, 0xC0, 0xD0, 0xFB, 0xB5, 0x12, 0xA9, 0x05,
                        0x6C, 0x14, 0x03, 0x02, 0x60, 0xAD, 0x00};
    const program::ProgramImage image = ImageOf(0xC000, body);
    listing::ListingMap map;
    program::StringSink sink;
    listing::WriteListing(image, {1, 1}, {}, sink, &map);
    struct Expected {
        std::int64_t line, offset;
        std::uint32_t length;
        std::int32_t target;
        listing::ListedKind kind;
    };
    const std::vector<Expected> expected = {
        {6, 0, 3, 0xC00A, listing::ListedKind::Instruction},  {7, 3, 2, 0xC000, listing::ListedKind::Instruction},
        {8, 5, 2, 0x12, listing::ListedKind::Instruction},    {9, 7, 2, -1, listing::ListedKind::Instruction},
        {10, 9, 3, 0x0314, listing::ListedKind::Instruction}, {11, 12, 1, -1, listing::ListedKind::NoOpcode},
        {12, 13, 1, -1, listing::ListedKind::Instruction},    {15, 14, 1, -1, listing::ListedKind::CutOff},
        {16, 15, 1, -1, listing::ListedKind::Instruction},
    };
    ASSERT_EQ(map.Items().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const listing::ListedItem& item = map.Items()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.line, expected[i].line);
        EXPECT_EQ(item.offset, expected[i].offset);
        EXPECT_EQ(item.length, expected[i].length);
        EXPECT_EQ(item.target, expected[i].target);
        EXPECT_EQ(item.kind, expected[i].kind);
    }
    EXPECT_EQ(map.OffsetOfAddress(0xC00F), 15);
    EXPECT_FALSE(map.OffsetOfAddress(0xC010));
    EXPECT_FALSE(map.OffsetOfAddress(0xBFFF));
    EXPECT_EQ(map.ItemCovering(*map.OffsetOfAddress(0xC001))->line, 6);
    EXPECT_EQ(map.ReferencesTo(0xC000).size(), 1u);
    EXPECT_EQ(map.ItemAtLine(13), nullptr);  // an empty line after RTS
}

TEST(ListingMap, AStreamedFileRecordsWhatItsImageDoes) {
    test::TempDir dir;
    Bytes file = {0x00, 0x10};
    const Bytes body = test::RandomBytes(140000, 3);
    file.insert(file.end(), body.begin(), body.end());
    const std::string path = dir.Write("p.prg", file);
    program::ProgramImage image;
    ASSERT_TRUE(program::LoadProgram(image, path, {}));
    listing::ListingMap whole, streamed;
    program::StringSink a, b;
    listing::WriteListing(image, {1, 1}, {}, a, &whole);
    program::Notice failure;
    std::optional<program::ProgramFile> stream = program::ProgramFile::Open(path, failure);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(listing::WriteListing(*stream, path, {1, 1}, {}, b, failure, &streamed));
    ASSERT_EQ(whole.Items().size(), streamed.Items().size());
    for (std::size_t i = 0; i < whole.Items().size(); ++i) {
        ASSERT_EQ(whole.Items()[i].line, streamed.Items()[i].line) << i;
        ASSERT_EQ(whole.Items()[i].offset, streamed.Items()[i].offset) << i;
        ASSERT_EQ(whole.Items()[i].target, streamed.Items()[i].target) << i;
    }
    EXPECT_EQ(streamed.LoadAddress(), 0x1000);
    EXPECT_EQ(streamed.BodyLength(), 140000);
}

}  // namespace
}  // namespace korpel
