// korpel-list on SID tunes, cartridges, snapshots, raw binaries and files
// joined in one memory, run as a script would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "c64/device_comments.h"
#include "source/dialects.h"
#include "format_files.h"
#include "opening/open_name.h"
#include "korpel_list_run.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "round_trip.h"

namespace korpel {
namespace {

using namespace test;

// A tune's player is two routines; the bytes are written out, as ACME
// assembles them, so these runs need no assembler.
const Bytes kPlayer = {0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60,   // init: LDA #$0F, STA $D418, RTS
                       0xEE, 0x01, 0xD4, 0x60};              // play: INC $D401, RTS

// What the window lists for `name` (the engine's own path), to compare.
std::string WindowListing(const std::string& name, const TempDir& dir, int analyze) {
    program::ProgramImage image;
    program::Notice failure;
    EXPECT_TRUE(opening::OpenNamedFile(image, dir.File(name), failure, {})) << failure.detail;
    image.FileName = image.FileName.substr(dir.File("").size());  // as named in the run's directory
    listing::ListingOptions options;
    options.Analyze = analyze;
    program::StringSink sink;
    listing::WriteListing(image, options, c64::CommentSource(c64::LookupDeviceComment), sink);
    return sink.text;
}

TEST(FormatListing, DirPrintsATunesHeaderFields) {
    TempDir dir;
    SidFields f;
    f.play = 0x1006;
    f.songs = 3;
    f.startSong = 2;
    f.version = 3;
    f.second = 0xE0;
    dir.Write("tune.sid", SidTuneBytes(f, kPlayer));
    const Outcome run = KorpelList({"--dir", "tune.sid"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Name: Test Tune\n"
              "Author: Korpel\n"
              "Released: 2026 Korpel\n"
              "Format: PSID version 3\n"
              "Load: $1000-$1009\n"
              "Init: $1000\n"
              "Play: $1006\n"
              "Songs: 3, start song 2\n"
              "Speed: $00000000 (a set bit: that song on the CIA timer)\n"
              "Clock: PAL\n"
              "SID model: 6581\n"
              "Free pages: none needed outside the data\n"
              "Second SID: $DE00, model 6581\n");
}

TEST(FormatListing, TheListingIsTheWindowsForEveryFormat) {
    TempDir dir;
    SidFields f;
    f.play = 0x1006;
    dir.Write("tune.sid", SidTuneBytes(f, kPlayer));
    Bytes rom(0x2000, 0xEA);
    const Bytes head = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x4C, 0x09, 0x80};
    std::copy(head.begin(), head.end(), rom.begin());
    dir.Write("cart.crt", CrtBytes({}, {{0, 0x8000, 0, rom}, {1, 0x8000, 0, rom}}));
    Bytes ram(0x10000, 0);
    ram[0x0810] = 0x4C, ram[0x0811] = 0x10, ram[0x0812] = 0x08;
    VsfFields v;
    v.pc = 0x0810;
    dir.Write("state.vsf", VsfBytes(v, ram));
    for (const char* name : {"tune.sid", "cart.crt", "state.vsf"}) {
        for (int analyze : {0, 1}) {
            std::vector<std::string> args = {name};
            if (analyze) args.insert(args.begin(), "--analyze");
            const Outcome run = KorpelList(args, dir.Path());
            EXPECT_EQ(run.status, 0) << name << ": " << run.err;
            EXPECT_EQ(run.out, WindowListing(name, dir, analyze)) << name;
        }
    }
}

TEST(FormatListing, BankChoosesTheCartridgesBank) {
    TempDir dir;
    dir.Write("cart.crt", CrtBytes({}, {{0, 0x8000, 0, Bytes(0x2000, 0xEA)}, {5, 0xA000, 0, Bytes(0x2000, 0x60)}}));
    const Outcome run = KorpelList({"--bank=5", "cart.crt"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("\n; Disassembly of cart.crt:5\n"), 0u) << run.out.substr(0, 200);
    EXPECT_NE(run.out.find("*=$A000\n"), std::string::npos);
    const Outcome missing = KorpelList({"--bank=2", "cart.crt"}, dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "korpel-list: cart.crt: it holds no bank 2; its banks are 0, 5\n");
    const Outcome dirRun = KorpelList({"--dir", "cart.crt"}, dir.Path());
    EXPECT_NE(dirRun.out.find("Bank   5  $A000-$BFFF   8192 bytes  ROM\n"), std::string::npos) << dirRun.out;
}

TEST(FormatListing, LoadAddressReadsARawBinary) {
    TempDir dir;
    dir.Write("rom.bin", Bytes{0xA9, 0x01, 0x60});
    const Outcome run = KorpelList({"--load-address=$E000", "rom.bin"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\n; Disassembly of rom.bin@$E000\n\n*=$E000\n\n\nE000  A9 01          LDA #$01       \n"
                       "E002  60             RTS            \n\n");
}

TEST(FormatListing, AlsoJoinsFilesAndSaysWhereTheyOverlap) {
    TempDir dir;
    dir.Write("main.prg", Bytes{0x00, 0x10, 0x20, 0x00, 0x11, 0x60});  // JSR $1100, RTS at $1000
    dir.Write("part.prg", Bytes{0x00, 0x11, 0xEE, 0x20, 0xD0, 0x60});  // INC $D020, RTS at $1100
    dir.Write("patch.bin", Bytes{0x21});
    const Outcome run =
        KorpelList({"--analyze", "main.prg", "--also=part.prg", "--also=patch.bin@$1101"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "korpel-list: warning: main.prg: patch.bin@$1101 overwrites part.prg at $1101\n");
    EXPECT_NE(run.out.find("; File: main.prg at $1000-$1003\n; File: part.prg at $1100-$1103\n"
                           "; File: patch.bin@$1101 at $1101-$1101\n; Overlap: patch.bin@$1101 overwrites part.prg at $1101\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("JSR L_1100"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("INC VIC_BG0"), std::string::npos) << run.out;
}

TEST(FormatListing, UsageErrorsOfTheNewOptions) {
    TempDir dir;
    dir.Write("a.prg", Bytes{0x00, 0x10, 0x60});
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bank=1", "a.prg"}, "the option '--bank' applies to a cartridge image (.crt) only"},
        {{"--bank=x", "a.crt"}, "invalid argument 'x' for '--bank': a bank number 0-65535 expected"},
        {{"--load-address=$10000", "a.prg"}, "invalid argument for '--load-address'"},
        {{"--dir", "--also=a.prg", "a.sid"}, "the option '--also' does not apply to '--dir'"},
        {{"--file=X", "a.sid"}, "the option '--file' applies to a disk or tape image only"},
    };
    for (const Case& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const Outcome missing = KorpelList({"a.prg", "--also=none.prg"}, dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "korpel-list: none.prg: No such file or directory\n");
    // An address that is none: the name is taken whole, as a file.
    const Outcome badAddress = KorpelList({"a.prg", "--also=a.prg@zz"}, dir.Path());
    EXPECT_EQ(badAddress.status, 1);
    EXPECT_EQ(badAddress.err, "korpel-list: a.prg@zz: No such file or directory\n");
    dir.Write("b.prg", Bytes{0x00, 0x20, 0x60});
    const Outcome output = KorpelList({"a.prg", "--also=b.prg", "-o", "b.prg"}, dir.Path());
    EXPECT_EQ(output.status, 1);
    EXPECT_NE(output.err.find("b.prg: it is the file b.prg given to --also"), std::string::npos) << output.err;
}

TEST(FormatListing, AProjectsAlsoStatementsJoinTheirFiles) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "parts");
    dir.Write("parts/main.prg", Bytes{0x00, 0x10, 0x20, 0x00, 0x11, 0x60});  // JSR $1100, RTS at $1000
    dir.Write("parts/part.prg", Bytes{0x00, 0x11, 0xEE, 0x20, 0xD0, 0x60});  // INC $D020, RTS at $1100
    dir.Write("parts/patch.bin", Bytes{0x21});
    std::ofstream(dir.File("parts/game.korpel")) << "korpel-project 1\nprogram main.prg\nalso part.prg\n"
                                                    "also patch.bin@$1101\nlabel $1100 part\n";
    const Outcome run = KorpelList({"--project=parts/game.korpel"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("; File: parts/part.prg at $1100-$1103\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("JSR part"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("INC VIC_BG0"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("patch.bin@$1101 overwrites"), std::string::npos) << run.err;

    std::ofstream(dir.File("parts/broken.korpel")) << "korpel-project 1\nprogram main.prg\nalso gone.prg\n";
    const Outcome broken = KorpelList({"--project=parts/broken.korpel"}, dir.Path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("gone.prg: No such file or directory"), std::string::npos) << broken.err;
}

// The names a format brings (INIT, PLAY, COLD_START, SNAPSHOT_PC, a second
// SID's registers) are taken by every assembler, and the source assembles to
// the code the file holds, as a program file.
TEST(FormatListing, SourceOfEachFormatAssemblesBackInEveryDialect) {
    TempDir dir;
    SidFields f;
    f.version = 3;
    f.second = 0x42;
    f.play = 0x1006;
    // init: LDA #$0F, STA $D438 (the second SID's volume), RTS; play: INC $D421, RTS
    const Bytes player = {0xA9, 0x0F, 0x8D, 0x38, 0xD4, 0x60, 0xEE, 0x21, 0xD4, 0x60};
    dir.Write("tune.sid", SidTuneBytes(f, player));
    Bytes rom(0x100, 0xEA);
    const Bytes head = {0x09, 0x80, 0x0C, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x4C, 0x09, 0x80, 0x40};
    std::copy(head.begin(), head.end(), rom.begin());
    dir.Write("cart.crt", CrtBytes({}, {{0, 0x8000, 0, rom}}));
    Bytes ram(0x10000, 0);
    ram[0x0810] = 0x4C, ram[0x0811] = 0x10, ram[0x0812] = 0x08;
    VsfFields v;
    v.pc = 0x0810;
    dir.Write("state.vsf", VsfBytes(v, ram));
    struct Case {
        const char* name;
        const char* label;
        Bytes program;  // what the source must assemble to
    };
    Bytes tuneProgram = {0x00, 0x10};
    tuneProgram.insert(tuneProgram.end(), player.begin(), player.end());
    Bytes cartProgram = {0x00, 0x80};
    cartProgram.insert(cartProgram.end(), rom.begin(), rom.end());
    Bytes stateProgram = {0x00, 0x00};
    stateProgram.insert(stateProgram.end(), ram.begin(), ram.end());
    const Case cases[] = {{"tune.sid", "SID2_MODE_VOL", tuneProgram},
                          {"cart.crt", "WARM_START", cartProgram},
                          {"state.vsf", "SNAPSHOT_PC", stateProgram}};
    for (const source::Dialect* dialect : source::Dialects()) {
        if (!HaveAssembler(*dialect)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(dialect->id) + " " + c.name);
            const Outcome printed = KorpelList({"--syntax", std::string(dialect->id), c.name}, dir.Path());
            ASSERT_EQ(printed.status, 0) << printed.err;
            EXPECT_NE(printed.out.find(c.label), std::string::npos) << printed.out.substr(0, 600);
            const Assembly assembly = AssembleSource(printed.out, dir, "back", *dialect);
            EXPECT_TRUE(assembly.ran) << assembly.log;
            EXPECT_EQ(assembly.file, c.program) << assembly.log << printed.out.substr(0, 600);
        }
    }
}

}  // namespace
}  // namespace korpel
