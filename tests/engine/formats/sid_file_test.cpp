#include <gtest/gtest.h>

#include <cstdlib>

#include "format_files.h"
#include "format_listing.h"
#include "formats/format_file.h"
#include "emulation/installed_interrupt.h"
#include "formats/sid_file.h"

namespace korpel::test {
namespace {

// A player of our own: init sets up voice 1 (a sawtooth held on), play
// sweeps its pitch once a frame.
const char* const kPlayer = R"(
* = $1000
init    lda #$0f
        sta $d418
        lda #$09
        sta $d405
        lda #$f0
        sta $d406
        lda #$21
        sta $d404
        rts
play    inc $d401
        rts
)";

// The same sweep, but init installs play as its IRQ routine (play 0).
const char* const kIrqPlayer = R"(
* = $1000
init    sei
        lda #<play
        sta $0314
        lda #>play
        sta $0315
        lda #$0f
        sta $d418
        lda #$f0
        sta $d406
        lda #$21
        sta $d404
        cli
        rts
play    inc $d401
        jmp $ea31
)";

// Voice 1 of a second SID at $D420 and a third at $D500.
const char* const kThreeSidPlayer = R"(
* = $1000
init    lda #$21
        sta $d404
        sta $d424
        sta $d504
        rts
play    inc $d401
        inc $d421
        inc $d501
        rts
)";

class SidTune : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AcmeInstalled()) GTEST_SKIP() << "acme is not installed (scripts/install-deps.sh)";
    }
    Bytes Code(const char* source) {
        std::optional<Bytes> code = AcmeBytes(source);
        EXPECT_TRUE(code.has_value());
        return code.value_or(Bytes{});
    }
    std::string Write(const SidFields& fields, const char* source) {
        return dir_.Write("tune.sid", SidTuneBytes(fields, Code(source)));
    }
    TempDir dir_;
};

TEST_F(SidTune, HeaderFieldsHeadTheListingAndInitAndPlayAreLabelled) {
    const std::string path = Write({}, kPlayer);
    const std::string text = FormatListing(path);
    EXPECT_NE(text.find("; Disassembly of " + path + "\n; Name: Test Tune\n; Author: Korpel\n"
                        "; Released: 2026 Korpel\n; Format: PSID version 2\n; Load: $1000-$1018\n"
                        "; Init: $1000\n; Play: $1015\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("INIT:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PLAY:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("INC SID_V1_FREQ_HI"), std::string::npos) << text;
}

TEST_F(SidTune, PlayZeroIsTheRoutineInitInstallsAsItsInterrupt) {
    SidFields fields;
    fields.play = 0;
    const std::string text = FormatListing(Write(fields, kIrqPlayer));
    EXPECT_NE(text.find("; Play: 0 (the init installs it)"), std::string::npos) << text;
    EXPECT_NE(text.find("LDA #<PLAY"), std::string::npos) << text;
    EXPECT_NE(text.find("PLAY:\n"), std::string::npos) << text;
}

// Init picks the song's interrupt from a table by A (the start song less
// one) and copies it into the vector: only running init knows which.
const char* const kTablePlayer = R"(
* = $1000
init    asl
        tax
        lda plays,x
        sta $0314
        lda plays+1,x
        sta $0315
        rts
plays   !word song1, song2
song1   inc $d401
        jmp $ea31
song2   inc $d408
        jmp $ea31
)";

// Init banks the KERNAL out and installs its routine in the 6510's own
// vector at $FFFE.
const char* const kBankedOutPlayer = R"(
* = $1000
init    sei
        lda #$35
        sta $01
        lda #<play
        sta $fffe
        lda #>play
        sta $ffff
        cli
        rts
play    inc $d401
        rti
)";

TEST_F(SidTune, PlayZeroIsFoundByRunningInit) {
    struct Case {
        const char* what;
        const char* source;
        std::string magic;
        unsigned startSong;
        const char* play;       // the address running init finds
        const char* playLine;   // its first instruction, as listed
    };
    const Case cases[] = {
        {"a table indexed by the start song", kTablePlayer, "PSID", 2, "$1019", "INC SID_V2_FREQ_HI"},
        {"the first song of that table", kTablePlayer, "PSID", 1, "$1013", "INC SID_V1_FREQ_HI"},
        {"$FFFE with the KERNAL banked out, an RSID", kBankedOutPlayer, "RSID", 1, "$1011", "INC SID_V1_FREQ_HI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SidFields fields;
        fields.magic = c.magic;
        fields.play = 0;
        fields.songs = 2;
        fields.startSong = c.startSong;
        fields.loadInData = c.magic == "RSID";
        const std::string text = FormatListing(Write(fields, c.source));
        EXPECT_NE(text.find(std::string("; Play found by running init: ") + c.play + ", the interrupt it installs\n"),
                  std::string::npos)
            << text;
        const std::size_t label = text.find("PLAY:\n");
        ASSERT_NE(label, std::string::npos) << text;
        EXPECT_NE(text.find(c.playLine, label), std::string::npos) << text;
        EXPECT_EQ(text.find("PLAY:\n", label + 1), std::string::npos) << "one PLAY only\n" << text;
    }
}

TEST_F(SidTune, InitThatInstallsNothingInTheDataLeavesTheVectorRule) {
    SidFields fields;
    fields.play = 0;
    program::Notice failure;
    std::vector<program::Notice> warnings;
    const Bytes bytes = SidTuneBytes(fields, Code(kPlayer));  // init installs no interrupt
    std::optional<formats::SidTune> tune = formats::ReadSid("t.sid", bytes, failure, warnings);
    ASSERT_TRUE(tune) << failure.detail;
    EXPECT_FALSE(formats::RunInitForPlay(*tune));
    EXPECT_EQ(formats::SidFacts(*tune).interruptName, "PLAY");
    // A nonzero play address is the header's, nothing is run.
    tune->header.playAddress = 0x1015;
    EXPECT_FALSE(formats::RunInitForPlay(*tune));
}

TEST_F(SidTune, SecondAndThirdSidRegistersAreNamedLikeTheFirst) {
    SidFields fields;
    fields.version = 4;
    fields.play = 0x100C;
    fields.second = 0x42;  // $D420
    fields.third = 0x50;   // $D500
    fields.flags = 0x0014 | 0x0080;  // the second SID an 8580
    const std::string path = Write(fields, kThreeSidPlayer);
    const std::string text = FormatListing(path);
    for (const char* name : {"SID_V1_CTRL", "SID2_V1_CTRL", "SID3_V1_CTRL", "SID2_V1_FREQ_HI", "SID3_V1_FREQ_HI"})
        EXPECT_NE(text.find(std::string(name)), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("; Second SID: $D420, model 8580\n; Third SID: $D500, model 6581\n"), std::string::npos)
        << text;
}

TEST_F(SidTune, LoadAddressFromTheDataWhenTheHeaderGivesNone) {
    SidFields fields;
    fields.loadInData = true;
    const std::string text = FormatListing(Write(fields, kPlayer));
    EXPECT_NE(text.find("; Load: $1000-$1018 (from the data)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n*=$1000\n"), std::string::npos) << text;
}

TEST_F(SidTune, AnRsidTuneAtItsLowestAddress) {
    SidFields fields;
    fields.magic = "RSID";
    fields.loadInData = true;
    fields.load = 0x07E8;
    fields.init = 0x07E8;
    fields.play = 0;
    std::string source = kIrqPlayer;
    source.replace(source.find("$1000"), 5, "$07e8");
    const std::string text = FormatListing(Write(fields, source.c_str()));
    EXPECT_NE(text.find("; Format: RSID version 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("INIT:\n"), std::string::npos) << text;
}

TEST_F(SidTune, SidplayerMusDataIsNoCode) {
    SidFields fields;
    fields.flags = 0x0015;
    const std::string text = FormatListing(Write(fields, kPlayer));
    EXPECT_NE(text.find("; Data: Compute!'s Sidplayer MUS data\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("INIT:"), std::string::npos) << text;
    EXPECT_NE(text.find("!byte $A9,$0F"), std::string::npos) << text;
}

// Each broken field, refused when no player could take it, else a warning;
// the message names the file and the field.
struct BrokenField {
    const char* what;
    void (*change)(SidFields&);
    const char* message;
    bool refused;
    void (*cut)(Bytes&) = nullptr;  // a change to the finished file
};

const BrokenField kBroken[] = {
    {"magic", [](SidFields&) {}, "does not begin with \"PSID\" or \"RSID\"", true, [](Bytes& b) { b[0] = 'X'; }},
    {"version 0", [](SidFields& f) { f.version = 0; }, "PSID version 0 is none of 1-4", true},
    {"version 5", [](SidFields& f) { f.version = 5; }, "PSID version 5 is none of 1-4", true},
    {"RSID version 1", [](SidFields& f) { f.magic = "RSID", f.version = 1; }, "RSID version 1 is none of 2-4", true},
    {"header cut short", [](SidFields&) {}, "its header is cut short: 80 bytes of 124", true, [](Bytes& b) { b.resize(0x50); }},
    {"data offset inside the header", [](SidFields& f) { f.dataOffset = 0x40; }, "its data offset $0040 lies inside", true},
    {"data offset past the end", [](SidFields& f) { f.dataOffset = 0x4000; }, "its data offset $4000 lies past the file's end", true},
    {"data offset not the version's", [](SidFields& f) { f.dataOffset = 0x7E; }, "its data offset is $007E, not the version's $007C", false},
    {"no data", [](SidFields&) {}, "it holds no data after its header", true, [](Bytes& b) { b.resize(0x7C); }},
    {"no load address in the data", [](SidFields& f) { f.loadInData = true; }, "its data holds no load address", true, [](Bytes& b) { b.resize(0x7D); }},
    {"RSID with a header load address", [](SidFields& f) { f.magic = "RSID", f.play = 0; }, "an RSID tune's header load address must be 0", true},
    {"RSID with a play address", [](SidFields& f) { f.magic = "RSID", f.loadInData = true; }, "an RSID tune's play address must be 0", true},
    {"RSID with a speed", [](SidFields& f) { f.magic = "RSID", f.loadInData = true, f.play = 0, f.speed = 1; }, "an RSID tune's speed field must be 0", true},
    {"RSID loading low", [](SidFields& f) { f.magic = "RSID", f.loadInData = true, f.play = 0, f.load = 0x0400, f.init = 0x0400; }, "an RSID tune cannot load below $07E8", true},
    {"RSID init in ROM", [](SidFields& f) { f.magic = "RSID", f.loadInData = true, f.play = 0, f.init = 0xE000; }, "init address $E000 lies below $07E8 or in ROM", true},
    {"RSID BASIC with init", [](SidFields& f) { f.magic = "RSID", f.loadInData = true, f.play = 0, f.flags = 0x16; }, "run by BASIC must have init address 0", true},
    {"init outside", [](SidFields& f) { f.init = 0x2000; }, "its init address $2000 lies outside the data", false},
    {"play outside", [](SidFields& f) { f.play = 0x0800; }, "its play address $0800 lies outside the data", false},
    {"no songs", [](SidFields& f) { f.songs = 0; }, "its song count 0 is none of 1-256", false},
    {"too many songs", [](SidFields& f) { f.songs = 300, f.startSong = 1; }, "its song count 300 is none of 1-256", false},
    {"start song 0", [](SidFields& f) { f.startSong = 0; }, "its start song 0 is no song of the tune", false},
    {"start song past the songs", [](SidFields& f) { f.startSong = 2; }, "its start song 2 is no song", false},
    {"reserved flags", [](SidFields& f) { f.flags = 0x0414; }, "its flags $0414 set bits this version leaves reserved", false},
    {"page length without a page", [](SidFields& f) { f.pageLength = 4; }, "its page length is 4 where the start page $00 gives none", false},
    {"free pages over the data", [](SidFields& f) { f.startPage = 0x10, f.pageLength = 1; }, "its free pages from $1000 overlap the data", false},
    {"free pages past $FFFF", [](SidFields& f) { f.startPage = 0xF0, f.pageLength = 0x20; }, "its free pages from $F000 run past $FFFF: 16 of its 32 pages too many", false},
    {"a start page without a length", [](SidFields& f) { f.startPage = 0x20; }, "its page length is 0 where the start page $20 gives free pages", false},
    {"second SID odd", [](SidFields& f) { f.version = 3, f.second = 0x43; }, "its second SID address byte $43 names no SID address", false},
    {"second SID in the first's place", [](SidFields& f) { f.version = 3, f.second = 0x40; }, "its second SID address byte $40 names no SID", false},
    {"reserved byte in v3", [](SidFields& f) { f.version = 3, f.second = 0x42, f.third = 0x44; }, "its reserved byte $7B is $44, not 0", false},
    {"third SID invalid", [](SidFields& f) { f.version = 4, f.second = 0x42, f.third = 0x81; }, "its third SID address byte $81 names no SID", false},
    {"third SID is the second", [](SidFields& f) { f.version = 4, f.second = 0x42, f.third = 0x42; }, "its third SID address is its second's", false},
};

TEST_F(SidTune, EveryBrokenHeaderFieldIsRefusedOrWarned) {
    const Bytes code = Code(kPlayer);
    for (const BrokenField& broken : kBroken) {
        SidFields fields;
        broken.change(fields);
        Bytes bytes = SidTuneBytes(fields, code);
        if (broken.cut) broken.cut(bytes);
        const std::string path = dir_.Write("broken.sid", bytes);
        program::Notice failure;
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(path, failure);
        if (broken.refused) {
            ASSERT_FALSE(opened) << broken.what;
            EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << broken.what;
            EXPECT_NE(failure.detail.find(broken.message), std::string::npos) << broken.what << ": " << failure.detail;
        } else {
            ASSERT_TRUE(opened) << broken.what << ": " << failure.detail;
            std::string all;
            for (const program::Notice& n : opened->warnings) all += n.detail + "\n";
            EXPECT_NE(all.find(path + ": " + broken.message), std::string::npos) << broken.what << ": " << all;
        }
    }
}

// The heading's free pages: from the start page for the length, never past
// $FFFF and never backwards.
TEST_F(SidTune, TheFreePagesLineNamesTheRangeAsFarAsMemoryGoes) {
    const struct {
        unsigned startPage, pageLength;
        const char* line;
    } cases[] = {
        {0x00, 0x00, "Free pages: none needed outside the data"},
        {0xFF, 0x00, "Free pages: none"},
        {0x20, 0x10, "Free pages: $2000-$2FFF"},
        {0x20, 0x01, "Free pages: $2000-$20FF"},
        {0xF0, 0x10, "Free pages: $F000-$FFFF"},
        {0xF0, 0x20, "Free pages: $F000-$FFFF"},
        {0x10, 0xFF, "Free pages: $1000-$FFFF"},
        {0x20, 0x00, "Free pages: none given (page length 0)"},
    };
    for (const auto& c : cases) {
        SidFields fields;
        fields.startPage = c.startPage, fields.pageLength = c.pageLength;
        program::Notice failure;
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(Write(fields, kPlayer), failure);
        ASSERT_TRUE(opened) << failure.detail;
        const std::vector<std::string> lines = formats::FormatDirectoryLines(*opened);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    }
}

// HVSC's SID_file_format.txt: a second or third SID at $D000 + 16 times
// the byte, for even bytes $42-$7E ($D420-$D7E0) and $E0-$FE ($DE00-$DFE0);
// every other byte names none. Each end of both ranges, and just past.
TEST(SidAddresses, TheExtraSidsLieWhereTheirByteSays) {
    const struct {
        unsigned byte, address;
    } cases[] = {{0x42, 0xD420}, {0x44, 0xD440}, {0x7E, 0xD7E0}, {0xE0, 0xDE00}, {0xFE, 0xDFE0},
                 {0x40, 0}, {0x41, 0}, {0x43, 0}, {0x7F, 0}, {0x80, 0}, {0xDE, 0}, {0xDF, 0}, {0xE1, 0},
                 {0xFF, 0}, {0x00, 0}};
    for (const auto& c : cases) {
        formats::SidHeader header;
        header.version = 4;
        header.secondSid = static_cast<std::uint8_t>(c.byte);
        header.thirdSid = static_cast<std::uint8_t>(c.byte);
        EXPECT_EQ(formats::SecondSidAddress(header), c.address) << std::hex << c.byte;
        EXPECT_EQ(formats::ThirdSidAddress(header), c.address) << std::hex << c.byte;
        header.version = 2;  // no second SID before version 3, no third before 4
        EXPECT_EQ(formats::SecondSidAddress(header), 0u);
        header.version = 3;
        EXPECT_EQ(formats::ThirdSidAddress(header), 0u);
    }
}

// The same document's PSID environment: a player calls init with $01 at
// $37 below $A000, $36 up to $CFFF (BASIC out), $35 in $D000-$DFFF (I/O
// out too) and $34 from $E000 (all RAM). Each edge.
TEST(SidAddresses, InitRunsWithThePortItsAddressAsks) {
    const struct {
        std::uint16_t init;
        std::uint8_t port;
    } cases[] = {{0x0801, 0x37}, {0x9FFF, 0x37}, {0xA000, 0x36}, {0xBFFF, 0x36}, {0xC000, 0x36}, {0xCFFF, 0x36},
                 {0xD000, 0x35}, {0xDFFF, 0x35}, {0xE000, 0x34}, {0xFFFF, 0x34}};
    for (const auto& c : cases) EXPECT_EQ(emulation::PsidInitPort(c.init), c.port) << std::hex << c.init;
}

TEST_F(SidTune, AValidTuneGivesNoWarning) {
    program::Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(Write({}, kPlayer), failure);
    ASSERT_TRUE(opened) << failure.detail;
    EXPECT_TRUE(opened->warnings.empty()) << opened->warnings.front().detail;
}

// sidplayfp, a player of the format's own, plays what we build: the wave it
// writes is not silent.
bool PlaysAudibly(const std::string& path, const TempDir& dir) {
    const std::string wav = dir.File("out.wav");
    const std::string command = "sidplayfp -q -t2 -w'" + wav + "' '" + path + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(wav, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loud = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        if (sample > 1000 || sample < -1000) ++loud;
    }
    return loud > 1000;
}

TEST_F(SidTune, TheTunesBuiltPlayInSidplayfp) {
    if (std::system("command -v sidplayfp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sidplayfp is not installed (scripts/install-deps.sh)";
    EXPECT_TRUE(PlaysAudibly(Write({}, kPlayer), dir_));
    SidFields irq;
    irq.play = 0;
    EXPECT_TRUE(PlaysAudibly(Write(irq, kIrqPlayer), dir_));
}

}  // namespace
}  // namespace korpel::test
