#include <gtest/gtest.h>

#include "format_files.h"
#include "format_listing.h"
#include "formats/crt_file.h"
#include "formats/format_file.h"
#include "opening/open_name.h"
#include "program/program_image.h"

namespace korpel::test {
namespace {

// An 8K cartridge of our own: the CBM80 signature, a cold start that sets
// the border and waits, a warm start back to the KERNAL's NMI end.
const char* const kRoml = R"(
* = $8000
        !word cold, warm
        !byte $c3, $c2, $cd, $38, $30
cold    sei
        lda #$05
        sta $d020
        jsr romh
wait    jmp wait
warm    jmp $febc
romh    = $a000
        !fill $a000 - *, $ff
)";

// The upper half of a 16K cartridge, called from the lower.
const char* const kRomh = R"(
* = $a000
        inc $d021
        rts
        !fill $c000 - *, $ff
)";

// An Ultimax ROM at $E000 with the reset vector at $FFFC.
const char* const kUltimax = R"(
* = $e000
reset   sei
        lda #$02
        sta $d020
        jmp reset
        !fill $fffa - *, $ff
        !word reset, reset, reset
)";

// One 8K bank of a switched cartridge: it shows its number and switches on.
std::string BankSource(int bank) {
    return "* = $8000\n        lda #$" + std::to_string(bank) + "\n        sta $d020\n        lda #$" +
           std::to_string(bank + 1) + "\n        sta $de00\n        jmp $8000\n        !fill $a000 - *, $ea\n";
}

class Cartridge : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AcmeInstalled()) GTEST_SKIP() << "acme is not installed (scripts/install-deps.sh)";
    }
    Bytes Code(const std::string& source) {
        std::optional<Bytes> code = AcmeBytes(source);
        EXPECT_TRUE(code.has_value());
        return code.value_or(Bytes{});
    }
    std::string Write(const CrtFields& f, const std::vector<CrtChipFields>& chips) {
        return dir_.Write("cart.crt", CrtBytes(f, chips));
    }
    TempDir dir_;
};

TEST_F(Cartridge, An8KCartridgeStartsAtItsCbm80Vectors) {
    const std::string path = Write({}, {{0, 0x8000, 0, Code(kRoml)}});
    const std::string text = FormatListing(path);
    EXPECT_NE(text.find("; Disassembly of " + path + ":0\n; Cartridge: KORPEL TEST, hardware type 0 (normal cartridge)\n"
                        "; Bank 0: $8000-$9FFF\n; CBM80: cold start $8009, warm start $8015\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("COLD_START:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WARM_START:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("STA VIC_BORDER"), std::string::npos) << text;
}

TEST_F(Cartridge, A16KCartridgeListsBothHalvesInOneMemory) {
    CrtFields f;
    f.game = 0;
    const std::string path = Write(f, {{0, 0x8000, 0, Code(kRoml)}, {0, 0xA000, 0, Code(kRomh)}});
    const std::string text = FormatListing(path);
    EXPECT_NE(text.find("; Bank 0: $8000-$BFFF\n"), std::string::npos) << text;
    EXPECT_NE(text.find("JSR L_A000"), std::string::npos) << text;
    EXPECT_NE(text.find("INC VIC_BG0"), std::string::npos) << text;
}

TEST_F(Cartridge, AnUltimaxCartridgeStartsAtItsResetVector) {
    CrtFields f;
    f.exrom = 1;
    f.game = 0;
    const std::string text = FormatListing(Write(f, {{0, 0xE000, 0, Code(kUltimax)}}));
    EXPECT_NE(text.find("; Reset vector: $E000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RESET:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("JMP RESET"), std::string::npos) << text;
}

TEST_F(Cartridge, BankSwitchedTypesListTheBankAsked) {
    struct Kind {
        unsigned type;
        const char* name;
    };
    for (const Kind& kind : {Kind{5, "Ocean type 1"}, Kind{19, "Magic Desk, Domark, HES Australia"},
                             Kind{1, "Action Replay"}}) {
        std::vector<CrtChipFields> chips;
        for (int bank = 0; bank < 4; ++bank) chips.push_back({static_cast<unsigned>(bank), 0x8000, 0, Code(BankSource(bank))});
        CrtFields f;
        f.type = kind.type;
        const std::string path = Write(f, chips);
        const std::string text = FormatListing(path + ":2");
        EXPECT_NE(text.find("; Disassembly of " + path + ":2\n; Cartridge: KORPEL TEST, hardware type " +
                            std::to_string(kind.type) + " (" + kind.name + ")\n; Bank 2: $8000-$9FFF\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("LDA #$02"), std::string::npos) << text;
    }
}

TEST_F(Cartridge, EasyFlashShowsRomhAtE000AndStartsAtTheResetVector) {
    CrtFields f;
    f.type = 32;
    f.exrom = 1;
    f.game = 0;
    std::string ultimax = kUltimax;  // the same ROM as EasyFlash files give it: at $A000
    const std::string path =
        Write(f, {{0, 0x8000, 2, Code(BankSource(0))}, {0, 0xA000, 2, Code(ultimax)}, {1, 0x8000, 2, Code(BankSource(1))}});
    const std::string text = FormatListing(path);
    EXPECT_NE(text.find("; Bank 0: $8000-$FFFF\n; Reset vector: $E000\n; Banks switch through $DE00\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("RESET:\n"), std::string::npos) << text;
}

TEST_F(Cartridge, TheDirectoryListsHeaderAndPackets) {
    CrtFields f;
    f.type = 5;
    const std::string path = Write(f, {{0, 0x8000, 0, Code(BankSource(0))}, {1, 0x8000, 0, Code(BankSource(1))}});
    program::Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(path, failure);
    ASSERT_TRUE(opened) << failure.detail;
    std::string text;
    for (const std::string& line : formats::FormatDirectoryLines(*opened)) text += line + "\n";
    EXPECT_EQ(text,
              "Name: KORPEL TEST\n"
              "Hardware type: 5 (Ocean type 1)\n"
              "Lines: EXROM 0, GAME 1 (8K)\n"
              "Version: 1.0\n"
              "Banks: 2 in 2 packets\n"
              "Bank   0  $8000-$9FFF   8192 bytes  ROM\n"
              "Bank   1  $8000-$9FFF   8192 bytes  ROM\n");
}

struct BrokenCrt {
    const char* what;
    void (*change)(Bytes&);
    const char* message;
    bool refused;
};

// Offsets into a file of the 64-byte header and one packet of 8 KiB.
constexpr std::size_t kChip = 0x40;

const BrokenCrt kBroken[] = {
    {"magic", [](Bytes& b) { b[0] = 'X'; }, "does not begin with \"C64 CARTRIDGE\"", true},
    {"another machine", [](Bytes& b) { PutText(b, 0, "VIC20 CARTRIDGE "); }, "a cartridge of another machine (\"VIC20\")", true},
    {"header cut short", [](Bytes& b) { b.resize(0x30); }, "its header is cut short: 48 bytes of 64", true},
    {"header length small", [](Bytes& b) { PutBE32(b, 0x10, 0x10); }, "its header length 16 is below the header's 64 bytes", true},
    {"header length huge", [](Bytes& b) { PutBE32(b, 0x10, 0x7FFFFFFF); }, "its header length 2147483647 runs past the file's end", true},
    {"header length $20", [](Bytes& b) { PutBE32(b, 0x10, 0x20); }, "its header length is $20, not $40", false},
    {"version", [](Bytes& b) { PutBE16(b, 0x14, 0x0300); }, "its version $0300 is none the layout knows", false},
    {"lines", [](Bytes& b) { b[0x18] = 7; }, "its EXROM or GAME byte is neither 0 nor 1", false},
    {"chip magic", [](Bytes& b) { b[kChip] = 'X'; }, "its packet at offset 64 does not begin with \"CHIP\"", true},
    {"packet length small", [](Bytes& b) { PutBE32(b, kChip + 4, 8); }, "its packet at offset 64 gives a length of 8", true},
    {"packet cut short", [](Bytes& b) { b.resize(b.size() - 100); }, "its packet at offset 64 is cut short", true},
    {"image larger than the packet", [](Bytes& b) { PutBE16(b, kChip + 0x0E, 0x4000); }, "holds an image of 16384 bytes in a packet of 8208", true},
    {"empty image", [](Bytes& b) { PutBE16(b, kChip + 0x0E, 0); }, "its packet at offset 64 holds an empty image", true},
    {"past $FFFF", [](Bytes& b) { PutBE16(b, kChip + 0x0C, 0xF000); }, "its image of 8192 bytes at $F000 runs past $FFFF", true},
    {"packet longer than its image", [](Bytes& b) { PutBE16(b, kChip + 0x0E, 0x1000); }, "is 8208 bytes long for an image of 4096", false},
    {"chip type", [](Bytes& b) { PutBE16(b, kChip + 8, 9); }, "has chip type 9, none of 0-3", false},
    {"load address", [](Bytes& b) { PutBE16(b, kChip + 0x0C, 0x9000); }, "loads at $9000, none of $8000, $A000, $E000", false},
    {"trailing bytes", [](Bytes& b) { b.resize(b.size() + 5, 0); }, "it ends in 5 bytes that are no whole packet header", false},
    {"no packet", [](Bytes& b) { b.resize(0x40); }, "it holds no CHIP packet", true},
};

TEST_F(Cartridge, EveryBrokenFieldIsRefusedOrWarned) {
    const Bytes good = CrtBytes({}, {{0, 0x8000, 0, Code(kRoml)}});
    for (const BrokenCrt& broken : kBroken) {
        Bytes bytes = good;
        broken.change(bytes);
        const std::string path = dir_.Write("broken.crt", bytes);
        program::Notice failure;
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(path, failure);
        if (broken.refused) {
            ASSERT_FALSE(opened) << broken.what;
            EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << broken.what;
            EXPECT_NE(failure.detail.find(broken.message), std::string::npos)
                << broken.what << ": " << failure.detail;
        } else {
            ASSERT_TRUE(opened) << broken.what << ": " << failure.detail;
            std::string all;
            for (const program::Notice& n : opened->warnings) all += n.detail + "\n";
            EXPECT_NE(all.find(broken.message), std::string::npos) << broken.what << ": " << all;
        }
    }
}

// Packets at one address of a bank are laid in the file's order, so the
// last one's bytes are the ones listed, however many there are; their
// overlaps are counted past the first few.
TEST(CartridgePackets, AtOneAddressTheFilesLastPacketWins) {
    TempDir dir;
    std::vector<CrtChipFields> chips;
    for (unsigned i = 0; i < 200; ++i) chips.push_back({0, 0x8000, 0, Bytes(i == 199 ? 0x20 : 0x10, static_cast<std::uint8_t>(i))});
    const std::string path = dir.Write("many.crt", CrtBytes({}, chips));
    program::ProgramImage image;
    program::Notice failure;
    std::vector<std::string> warnings;
    ASSERT_TRUE(opening::OpenNamedFile(image, path, failure, [&](const program::Notice& n) { warnings.push_back(n.detail); }))
        << failure.detail;
    ASSERT_TRUE(image.Body);
    ASSERT_EQ(image.Body->size(), 0x20u);
    for (const std::uint8_t b : *image.Body) EXPECT_EQ(b, 199);
    std::size_t overlapNotes = 0;
    for (const std::string& note : image.Facts.notes) overlapNotes += note.rfind("Overlap: ", 0) == 0;
    EXPECT_EQ(overlapNotes, 11u);
    EXPECT_NE(std::find(image.Facts.notes.begin(), image.Facts.notes.end(), "Overlap: and 189 more overlaps"),
              image.Facts.notes.end());
}

TEST_F(Cartridge, ABankItDoesNotHoldIsRefusedNamingTheBanks) {
    const std::string path = Write({}, {{0, 0x8000, 0, Code(kRoml)}, {3, 0x8000, 0, Code(kRoml)}});
    program::ProgramImage image;
    program::Notice failure;
    EXPECT_FALSE(opening::OpenNamedFile(image, path + ":2", failure, {}));
    EXPECT_EQ(failure.detail, path + ": it holds no bank 2; its banks are 0, 3");
}

}  // namespace
}  // namespace korpel::test
