// What the analysed listing records for the windows besides its items: the
// lines of labels and of the machine's names, and the labels that immediate
// operands take a byte of; its text without the address column; and the
// bytes of split tables of routines, each written as its label's byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "c64/device_comments.h"
#include "listing/listing_map.h"
#include "listing/write_listing.h"
#include "program_images.h"

namespace korpel {
namespace {

using test::Bytes;
using test::ImageOf;

// A BASIC line SYS2061, a loop printing a text through CHROUT, then an
// interrupt routine hooked into CINV with LDA #<L_0827 / LDA #>L_0827.
const Bytes kHelloIrq = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0xA2, 0x00,
                         0xBD, 0x2D, 0x08, 0xF0, 0x06, 0x20, 0xD2, 0xFF, 0xE8, 0xD0, 0xF5, 0x78, 0xA9, 0x27,
                         0x8D, 0x14, 0x03, 0xA9, 0x08, 0x8D, 0x15, 0x03, 0x58, 0x60, 0xEE, 0x20, 0xD0, 0x4C,
                         0x31, 0xEA, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x2C, 0x20, 0x57, 0x4F, 0x52, 0x4C, 0x44,
                         0x0D, 0x00};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

struct Listed {
    std::vector<std::string> lines;
    listing::ListingMap map;
};

Listed Analysed(const listing::ListingOptions& options) {
    Listed listed;
    program::StringSink sink;
    listing::ListingOptions analysed = options;
    analysed.Analyze = 1;
    listing::WriteListing(ImageOf(0x0801, kHelloIrq, "hello-irq.prg"), analysed, c64::LookupDeviceComment, sink, &listed.map);
    listed.lines = Lines(sink.text);
    return listed;
}

// The line that reads `text`, or -1.
std::int64_t LineOf(const std::vector<std::string>& lines, const std::string& text) {
    const auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : it - lines.begin();
}

TEST(AnalysedListingMap, LabelAndNameLinesAndTheLabelsOfImmediateHalves) {
    const Listed listed = Analysed({1, 1});
    const listing::ListingMap& map = listed.map;

    // The equates at the top, each a line naming its address and its size.
    struct Equate {
        const char* text;
        const char* name;
        std::uint16_t address;
        std::uint8_t size;
    };
    for (const Equate& e : {Equate{"CINV       = $0314", "cinv", 0x0314, 2},
                            Equate{"VIC_BORDER = $D020", "VIC_Border", 0xD020, 1},
                            Equate{"CHROUT     = $FFD2", "CHROUT", 0xFFD2, 3}}) {
        SCOPED_TRACE(e.text);
        const std::int64_t line = LineOf(listed.lines, e.text);
        ASSERT_GE(line, 0);
        const listing::NamedLine* named = map.NamedLineAt(line);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->address, e.address);
        EXPECT_EQ(named->size, e.size);
        EXPECT_FALSE(named->inBody);
        ASSERT_NE(map.SymbolLine(e.name), nullptr);
        EXPECT_EQ(map.SymbolLine(e.name)->line, line);
        EXPECT_EQ(map.LabelAddress(e.name), e.address);
    }

    const std::int64_t label = LineOf(listed.lines, "L_0827:");
    ASSERT_GE(label, 0);
    ASSERT_NE(map.NamedLineAt(label), nullptr);
    EXPECT_EQ(map.NamedLineAt(label)->address, 0x0827);
    EXPECT_TRUE(map.NamedLineAt(label)->inBody);
    EXPECT_EQ(map.ItemAtLine(label + 1)->offset, 0x0827 - 0x0801);
    EXPECT_EQ(map.LabelAddress("l_0827"), 0x0827);
    EXPECT_FALSE(map.LabelAddress("L_0828"));
    EXPECT_EQ(map.SymbolLine("L_0827"), nullptr);

    // Both halves of the routine's address refer to it, and only they.
    const std::int64_t low = LineOf(listed.lines, "081B  A9 27          LDA #<L_0827");
    const std::int64_t high = LineOf(listed.lines, "0820  A9 08          LDA #>L_0827");
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    EXPECT_EQ(map.ItemAtLine(low)->labelHalf, 0x0827);
    EXPECT_EQ(map.ItemAtLine(low)->target, -1);
    EXPECT_EQ(map.ItemAtLine(low)->Destination(), 0x0827);
    std::vector<std::int64_t> referring;
    for (const listing::ListedItem* item : map.ReferencesTo(0x0827)) referring.push_back(item->line);
    EXPECT_EQ(referring, (std::vector<std::int64_t>{low, high}));
    // A plain immediate names nothing.
    EXPECT_EQ(map.ItemAtLine(LineOf(listed.lines, "080D  A2 00          LDX #$00"))->Destination(), -1);
}

TEST(AnalysedListingMap, TheDataLinesOfATableReferToTheRoutines) {
    // LDA table / RTS / table: !word $1008, $100C / INC $D020 RTS / DEC $D020 RTS
    const Bytes body = {0xAD, 0x04, 0x10, 0x60, 0x08, 0x10, 0x0C, 0x10, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60};
    program::StringSink sink;
    listing::ListingMap map;
    listing::ListingOptions options;
    options.Analyze = 1;
    listing::WriteListing(ImageOf(0x1000, body), options, {}, sink, &map);
    const std::vector<std::string> lines = Lines(sink.text);
    // Each word of the table is a line of its own, naming its routine.
    const std::int64_t first = LineOf(lines, "1004  08 10          !word L_1008");
    const std::int64_t second = LineOf(lines, "1006  0C 10          !word L_100C");
    ASSERT_GE(first, 0) << sink.text;
    ASSERT_GE(second, 0) << sink.text;
    EXPECT_EQ(map.DataLinesReferringTo(0x1008), std::vector<std::int64_t>{first});
    EXPECT_EQ(map.DataLinesReferringTo(0x100C), std::vector<std::int64_t>{second});
    EXPECT_TRUE(map.DataLinesReferringTo(0x1004).empty());
}

// Each byte of a split table of routines is the low or high byte of its
// routine's label, read into a pointer or pushed for an RTS (the address
// minus one), on a line of its own.
TEST(AnalysedListingMap, SplitTableBytesAreTheirRoutinesLabelBytes) {
    const struct {
        const char* what;
        Bytes body;  // at $1000
        std::vector<std::string> table;
    } cases[] = {
        // LDX #1 / LDA lo,X / STA $FB / LDA hi,X / STA $FC / JMP ($00FB)
        // lo: <one, <two / hi: >one, >two / one: INC $D020 RTS / two: DEC $D020 RTS
        {"read into a pointer",
         {0xA2, 0x01, 0xBD, 0x0F, 0x10, 0x85, 0xFB, 0xBD, 0x11, 0x10, 0x85, 0xFC, 0x6C, 0xFB, 0x00,
          0x13, 0x17, 0x10, 0x10, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60},
         {"L_100F:", "100F  13             !byte <L_1013", "1010  17             !byte <L_1017", "L_1011:",
          "1011  10             !byte >L_1013", "1012  10             !byte >L_1017", "L_1013:"}},
        // LDX #0 / LDA hi,X / PHA / LDA lo,X / PHA / RTS
        // lo: <(one-1), <(two-1) / hi: >(one-1), >(two-1) / one: INC $D020 RTS / two: DEC $D020 RTS
        {"pushed for an RTS",
         {0xA2, 0x00, 0xBD, 0x0D, 0x10, 0x48, 0xBD, 0x0B, 0x10, 0x48, 0x60, 0x0E, 0x12, 0x10, 0x10,
          0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60},
         {"L_100B:", "100B  0E             !byte <(L_100F-1)", "100C  12             !byte <(L_1013-1)", "L_100D:",
          "100D  10             !byte >(L_100F-1)", "100E  10             !byte >(L_1013-1)", "L_100F:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program::StringSink sink;
        listing::ListingOptions options;
        options.Analyze = 1;
        listing::WriteListing(ImageOf(0x1000, c.body), options, {}, sink);
        const std::vector<std::string> lines = Lines(sink.text);
        const std::int64_t at = LineOf(lines, c.table.front());
        ASSERT_GE(at, 0) << sink.text;
        ASSERT_LE(at + static_cast<std::int64_t>(c.table.size()), static_cast<std::int64_t>(lines.size()));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + c.table.size()), c.table)
            << sink.text;
    }
}

TEST(AnalysedListingMap, WithoutTheAddressColumnItemsAreIndentedAndLabelsAreNot) {
    const std::vector<std::string> expected = {
        "L_081A:",
        "        78             SEI",
        "        A9 27          LDA #<L_0827",
        "        8D 14 03       STA CINV",
    };
    const Listed raw = Analysed({0, 1});
    const std::int64_t at = LineOf(raw.lines, "L_081A:");
    ASSERT_GE(at, 0);
    EXPECT_EQ(std::vector<std::string>(raw.lines.begin() + at, raw.lines.begin() + at + 4), expected);
    EXPECT_EQ(LineOf(raw.lines, "        48 45 4C...    !pet \"hello, world\"") - 1,
              LineOf(raw.lines, "L_082D:"));

    const Listed bare = Analysed({0, 0});
    EXPECT_GE(LineOf(bare.lines, "        LDA #>L_0827"), 0);
    EXPECT_GE(LineOf(bare.lines, "        !byte $0D,$00"), 0);
    EXPECT_GE(LineOf(bare.lines, "CINV       = $0314"), 0);
    EXPECT_GE(LineOf(bare.lines, "*=$0801"), 0);

    // The plain listing keeps its columns where they were.
    program::StringSink plain;
    listing::WriteListing(ImageOf(0x0801, kHelloIrq), {0, 1}, {}, plain);
    EXPECT_GE(LineOf(Lines(plain.text), "08             PHP            "), 0);
}

}  // namespace
}  // namespace korpel

namespace korpel {
namespace {

// Between two items, a line stands above the item below it (a blank line, a
// note, a heading, a label) or goes on with the one above (more data, the
// rest of a text): the map says which, and the text agrees, read here as a
// person reads it. Random bodies with the user's notes, graphics and a moved
// block of code, in both writers and every column set.
TEST(ListingMapLines, WhatStandsAboveAnItemIsWhatTheTextShows) {
    const std::vector<Bytes> bodies = {kHelloIrq, test::RandomBytes(3000, 7), test::RandomBytes(3000, 8)};
    for (const Bytes& body : bodies)
        for (int analyze : {0, 1})
            for (int columns : {0, 1, 2, 3}) {
                listing::ListingOptions options;
                options.Analyze = analyze;
                options.ShowAddresses = columns & 1;
                options.ShowRawBytes = columns >> 1 & 1;
                options.Notes = {{0x0810, "a note"}, {0x0810, ""}, {0x0900, "another"}};
                options.Marks = {{analysis::MarkKind::Sprites, {0x0A00, 0x0A7F}}, {analysis::MarkKind::Text, {0x0B00, 0x0B40}}};
                program::StringSink sink;
                listing::ListingMap map;
                listing::WriteListing(ImageOf(0x0801, body, "m.prg"), options, c64::LookupDeviceComment, sink, &map);
                const std::vector<std::string> lines = Lines(sink.text);
                ASSERT_FALSE(map.Items().empty());
                for (std::int64_t line = map.Items().front().line; line < static_cast<std::int64_t>(lines.size()); ++line) {
                    if (map.ItemAtLine(line)) continue;
                    const std::string& text = lines[static_cast<std::size_t>(line)];
                    const bool label = !text.empty() && text.back() == ':' && text.find(' ') == std::string::npos;
                    const bool above = text.empty() || text.front() == ';' || label;
                    EXPECT_EQ(map.StandsAbove(line), above) << analyze << columns << " line " << line << ": " << text;
                }
            }
}

}  // namespace
}  // namespace korpel
