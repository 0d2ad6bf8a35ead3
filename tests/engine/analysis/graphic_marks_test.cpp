// Sprites and characters the user marked: the analysed listing shows them
// in their shape, and the map says so.

#include <gtest/gtest.h>

#include "analysis/hints.h"
#include "analysis/marks.h"
#include "analysis_fixture.h"
#include "text/address_text.h"
#include "listing/listing_map.h"
#include "program/listing_sink.h"
#include "listing/write_listing.h"
#include "program_images.h"

namespace korpel {
namespace {

using test::Bytes;

std::string Listed(int load, const Bytes& body, const listing::ListingOptions& options, listing::ListingMap* map = nullptr) {
    program::StringSink sink;
    listing::WriteListing(test::ImageOf(load, body, "g.prg"), options, c64::CommentSource(), sink, map);
    return sink.text;
}

TEST(GraphicMarks, SpriteRowsThePadByteAndAHeading) {
    // RTS, then a sprite at $C001 whose first row is $3C $FF $01 and whose
    // pad byte is $AA, then one byte of plain data.
    Bytes body(1 + 64 + 1, 0);
    body[0] = 0x60;
    body[1] = 0x3C, body[2] = 0xFF, body[3] = 0x01;
    body[64] = 0xAA;
    body[65] = 0x12;
    listing::ListingOptions options;
    options.Analyze = 1;
    options.Marks = {{analysis::MarkKind::Sprites, {0xC001, 0xC040}}};
    listing::ListingMap map;
    const std::string text = Listed(0xC000, body, options, &map);
    EXPECT_NE(text.find("C000  60             RTS\n\n\n"
                        "; sprite 0 at $C001\n"
                        "C001  3C FF 01       !byte %00111100,%11111111,%00000001\n"
                        "C004  00 00 00       !byte %00000000,%00000000,%00000000\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("C03D  00 00 00       !byte %00000000,%00000000,%00000000\n"
                        "C040  AA             !byte $AA\n"
                        "C041  12             !byte $12"),
              std::string::npos)
        << text;
    // 21 rows, all graphics in the map.
    int rows = 0;
    for (const listing::ListedItem& item : map.Items()) rows += item.kind == listing::ListedKind::Graphics;
    EXPECT_EQ(rows, 21);
}

TEST(GraphicMarks, ARowIsCutWhereALabelStands) {
    // LDA $C005, RTS, then a sprite from $C004 whose first row holds $C005.
    Bytes body(4 + 64, 0xFF);
    const Bytes code = {0xAD, 0x05, 0xC0, 0x60};
    std::copy(code.begin(), code.end(), body.begin());
    listing::ListingOptions options;
    options.Analyze = 1;
    options.Marks = {{analysis::MarkKind::Sprites, {0xC004, 0xC043}}};
    const std::string text = Listed(0xC000, body, options);
    EXPECT_NE(text.find("; sprite 0 at $C004\n"
                        "C004  FF             !byte %11111111\n"
                        "L_C005:\n"
                        "C005  FF FF          !byte %11111111,%11111111\n"
                        "C007  FF FF FF       !byte %11111111,%11111111,%11111111\n"),
              std::string::npos)
        << text;
}

TEST(GraphicMarks, CharactersMulticolourAndOverlaps) {
    // Two characters from $2000, listed without the columns (the text
    // indented as source), the second marked multicolour by a later
    // range; a range that starts mid-character numbers from its own start.
    Bytes body(24);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i < 20 ? i : 0x02);
    listing::ListingOptions options;
    options.Analyze = 1;
    options.ShowAddresses = 0;
    options.ShowRawBytes = 0;
    options.Marks = {{analysis::MarkKind::Chars, {0x2000, 0x200F}}, {analysis::MarkKind::CharsMc, {0x2008, 0x2013}}};
    const std::string text = Listed(0x2000, body, options);
    const std::string row = "        !byte ";
    EXPECT_NE(text.find("; character 0 at $2000\n" + row + "%00000000\n" + row + "%00000001\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(row + "%00000111\n; multicolour character 0 at $2008\n" + row + "%00001000\n"),
              std::string::npos);
    EXPECT_NE(text.find("; multicolour character 1 at $2010\n" + row + "%00010000\n"), std::string::npos);
    EXPECT_NE(text.find(row + "%00010011\n" + row + "$02,$02,$02,$02"), std::string::npos);
}

TEST(GraphicMarks, EachChangesItsOwnBytesOnly) {
    // A SYS line, code that prints "Hello world!" in the lower-case set, the
    // text at $0820, zeros, 64 bytes of $81 at $084B and "Bye!" at $088B.
    Bytes body = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0xA9, 0x0E, 0x20,
                  0xD2, 0xFF, 0xA2, 0x00, 0xBD, 0x20, 0x08, 0xF0, 0x06, 0x20, 0xD2, 0xFF, 0xE8, 0xD0, 0xF5,
                  0x60, 0xC8, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x57, 0x4F, 0x52, 0x4C, 0x44, 0x21};
    body.resize(body.size() + 31, 0x00);
    body.resize(body.size() + 64, 0x81);
    for (std::uint8_t b : {0xC2, 0x59, 0x45, 0x21, 0x00}) body.push_back(b);
    const std::string hello = "0820  C8 45 4C...    !pet \"Hello world!\"\n";
    const std::string bye = "088B  C2 59 45 21    !byte $C2,$59,$45,$21   ; Bye!\n";
    listing::ListingOptions options;
    options.Analyze = 1;
    ASSERT_NE(Listed(0x0801, body, options).find(hello + "082C  00 00 00 00    !fill 31,$00\n"), std::string::npos);
    // A mark on the $81 bytes, and one that starts among the zeros.
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds()) {
        if (kind.meaning != analysis::MarkMeaning::Graphic) continue;
        for (const text::AddressRange range : {text::AddressRange{0x084B, 0x088A}, text::AddressRange{0x0841, 0x0880}}) {
            options.Marks = {{kind.kind, range}};
            const std::string text = Listed(0x0801, body, options);
            EXPECT_NE(text.find(hello), std::string::npos) << kind.keyword << "\n" << text;
            EXPECT_NE(text.find(bye), std::string::npos) << kind.keyword << "\n" << text;
        }
    }
}

TEST(GraphicMarks, OutsideTheBodyIsRefusedAndPlainListingIgnoresThem) {
    analysis::AnalysisOptions options;
    options.marks = {{analysis::MarkKind::Chars, {0x1000, 0x2000}}};
    EXPECT_EQ(analysis::CheckHints(options, 0x1000, 16),
              "character range $1000-$2000 lies outside the body: the body covers $1000-$100F");
    // Without the analysis the marks do not count.
    listing::ListingOptions plain;
    plain.Marks = {{analysis::MarkKind::Sprites, {0x1000, 0x100F}}};
    EXPECT_EQ(Listed(0x1000, Bytes(16, 0), plain).find('%'), std::string::npos);
}

// Graphics the VIC set-up points at, found without marks: the bank from
// $DD00's usual read-modify-write, the screen and characters from $D018,
// sprites from a pointer table stored in a loop and from a constant,
// multicolour where $D01C says so; a pointer at code leaves the code.
class FoundGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HaveAcme()) GTEST_SKIP() << "acme (Debian package acme) not installed";
    }
};

TEST_F(FoundGraphics, TheVicSetUpSaysWhereTheGraphicsAre) {
    const Bytes body = test::AssembleAcme(
        "  jsr code\n  lda $dd00\n  and #$fc\n  ora #$02\n  sta $dd00\n  lda #$12\n  sta $d018\n  lda #%101\n  sta $d01c\n"
        "  ldx #1\n- lda ptrs,x\n  sta $47f8,x\n  dex\n  bpl -\n  lda #(code - $4000) / 64\n  sta $47fa\n  rts\n"
        "ptrs !byte $28, $29\n"
        "  * = $4800\n  !fill 16, $aa\n  * = $4a00\n  !fill 64, $3c\n  !fill 64, $c3\n"
        "code inc $d020\n  rts\n  !fill 64, $ff\n",
        0x4000);
    ASSERT_FALSE(body.empty());
    listing::ListingOptions options;
    options.Analyze = 1;
    const std::string text = Listed(0x4000, body, options);
    EXPECT_NE(text.find("STA VIC_MEMORY          ; screen $4400, characters $4800\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; sprite pointers\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; sprite 2 pointer\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; character 0 at $4800\n4800  AA             !byte %10101010\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; character 1 at $4808\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; character 63 at $49F8\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("; character 64 at"), std::string::npos) << text;  // the set ends where a sprite starts
    EXPECT_NE(text.find("; multicolour sprite 0 at $4A00\n4A00  3C 3C 3C       !byte %00111100,%00111100,%00111100\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("; sprite 0 at $4A40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("4A80  EE 20 D0       INC VIC_BORDER"), std::string::npos) << text;  // sprite 2's pointer names code
    // A mark of the user's wins.
    options.Marks = {{analysis::MarkKind::Sprites, {0x4A00, 0x4A3F}}};
    EXPECT_NE(Listed(0x4000, body, options).find("; sprite 0 at $4A00\n"), std::string::npos);
}

// Without a word to the VIC the machine is as it starts: bank 0, the
// screen at $0400 (the Programmer's Reference Guide's screen memory at
// 1024), so its sprite pointers are $07F8-$07FF.
TEST_F(FoundGraphics, WithoutASetUpTheScreenIsAt0400) {
    const Bytes body = test::AssembleAcme("  lda #shape / 64\n  sta $07f9\n  rts\n  * = $0d00\nshape !fill 63, $81\n  !byte 0\n",
                                          0x0c00);
    ASSERT_FALSE(body.empty());
    listing::ListingOptions options;
    options.Analyze = 1;
    const std::string text = Listed(0x0C00, body, options);
    EXPECT_NE(text.find("; sprite 1 pointer\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; sprite 0 at $0D00\n0D00  81 81 81       !byte %10000001,%10000001,%10000001\n"),
              std::string::npos) << text;
}

TEST_F(FoundGraphics, ABitmapIsListedInCellsWithANoteOverEachRow) {
    const Bytes body = test::AssembleAcme(
        "  lda #$3b\n  sta $d011\n  lda #$18\n  sta $d018\n  rts\n  * = $2000\n  !for i, 0, 799 { !byte i & $ff, 1, 2, 3, 4, 5, 6, 7 }\n",
        0x1ff0);
    ASSERT_FALSE(body.empty());
    listing::ListingOptions options;
    options.Analyze = 1;
    const std::string text = Listed(0x1FF0, body, options);
    EXPECT_NE(text.find("; screen $0400, bitmap $2000\n"), std::string::npos) << text.substr(0, 800);
    EXPECT_NE(text.find("; bitmap row 0 at $2000\n2000  00 01 02 03    !byte $00,$01,$02,$03\n2004  04 05 06 07"), std::string::npos);
    EXPECT_NE(text.find("\n; bitmap row 1 at $2140\n2140  28 01 02 03"), std::string::npos);
    EXPECT_NE(text.find("\n; bitmap row 19 at $37C0\n"), std::string::npos);
    EXPECT_EQ(text.find("; bitmap row 20"), std::string::npos);  // 800 cells: 20 rows in the body
}

}  // namespace
}  // namespace korpel
