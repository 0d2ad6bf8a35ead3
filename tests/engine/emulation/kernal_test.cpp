// The modelled KERNAL, screen editor, keyboard and disk drive against their
// documentation: the Programmer's Reference Guide's KERNAL chapter (calling
// conventions, error codes 1-9, the status bits), the screen code and
// colour code tables, the 1541 user's manual's DOS messages. Programs are
// assembled by ACME, disks made by cc1541, C programs built by cl65.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "acme_build.h"
#include "cc65_samples.h"
#include "emulation/c64_machine.h"
#include "emulation/disk_drive.h"
#include "emulation/rom_routines.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"
#include "emulation/screen_editor.h"
#include "emulation/trace_run.h"
#include "analysis/analysed_program.h"
#include "listing/listing_options.h"
#include "listing/run_options.h"
#include "program_images.h"

namespace korpel {
namespace {

using emulation::C64Machine;
using emulation::MachineSetup;
using emulation::StopInfo;
using emulation::StopKind;
using test::Bytes;

class Kernal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::AcmeInstalled()) GTEST_SKIP() << "acme is not installed";
    }
    // Assembles `code` at $1000 (with `data` after it) and runs it.
    StopInfo Run(const std::string& code, emulation::RunInputs inputs = {}, MachineSetup setup = {}) {
        const auto file = test::AssembleText(dir_, "!cpu 6510\n*=$1000\n" + code);
        EXPECT_TRUE(file);
        if (!file) return {};
        setup.followBasic = true;
        return emulation::RunProgram(*machine_, 0x1000, Bytes(file->begin() + 2, file->end()), 0x1000, setup, &inputs);
    }
    std::uint8_t At(std::uint16_t address) const { return machine_->Ram()[address]; }
    test::TempDir dir_;
    std::unique_ptr<C64Machine> machine_ = std::make_unique<C64Machine>();
};

// Each call's registers in and out, and the carry, as the Programmer's
// Reference Guide documents them. The results go to $C000 (A), $C001 (X),
// $C002 (Y), $C003 (P).
TEST_F(Kernal, CallsAnswerAsDocumented) {
    struct Case {
        const char* what;
        const char* code;  // ends with the call
        int a, x, y, carry;  // -1: not checked
    };
    const Case kCases[] = {
        {"SCREEN: 40 columns, 25 rows", "jsr $ffed", -1, 40, 25, -1},
        {"IOBASE: CIA 1", "jsr $fff3", -1, 0x00, 0xDC, -1},
        {"MEMTOP: the top of BASIC's RAM", "sec\njsr $ff99", -1, 0x00, 0xA0, -1},
        {"PLOT sets, then reads", "ldx #5\nldy #10\nclc\njsr $fff0\nldx #0\nldy #0\nsec\njsr $fff0", -1, 5, 10, -1},
        {"SETTIM then RDTIM", "lda #1\nldx #2\nldy #3\njsr $ffdb\nlda #0\ntax\ntay\njsr $ffde", 1, 2, 3, -1},
        {"GETIN: no key", "jsr $ffe4", 0, -1, -1, 0},
        {"OPEN of logical file 0: NOT INPUT FILE", "lda #0\nldx #3\nldy #0\njsr $ffba\njsr $ffc0", 6, -1, -1, 1},
        {"OPEN twice: FILE OPEN",
         "lda #1\nldx #3\nldy #0\njsr $ffba\njsr $ffc0\njsr $ffc0", 2, -1, -1, 1},
        {"CHKIN of a file not open: FILE NOT OPEN", "ldx #7\njsr $ffc6", 3, -1, -1, 1},
        {"CHKOUT to the keyboard: NOT OUTPUT FILE",
         "lda #1\nldx #0\nldy #0\njsr $ffba\njsr $ffc0\nldx #1\njsr $ffc9", 7, -1, -1, 1},
        {"OPEN on device 9 without a drive: DEVICE NOT PRESENT",
         "lda #1\nldx #9\nldy #2\njsr $ffba\nlda #1\nldx #<$1000\nldy #>$1000\njsr $ffbd\njsr $ffc0", 5, -1, -1, 1},
        {"a printer file opens without a name, CHKOUT finds no device",
         "lda #4\nldx #4\nldy #$ff\njsr $ffba\nlda #0\njsr $ffbd\njsr $ffc0\nldx #4\njsr $ffc9", 5, -1, -1, 1},
        {"LOAD from the screen: ILLEGAL DEVICE NUMBER",
         "lda #1\nldx #3\nldy #0\njsr $ffba\nlda #1\njsr $ffbd\nlda #0\njsr $ffd5", 9, -1, -1, 1},
        {"LOAD without a name: MISSING FILE NAME", "lda #1\nldx #8\nldy #0\njsr $ffba\nlda #0\njsr $ffbd\njsr $ffd5", 8,
         -1, -1, 1},
        {"LOAD from device 8 without a drive: DEVICE NOT PRESENT",
         "lda #1\nldx #8\nldy #0\njsr $ffba\nlda #1\nldx #0\nldy #$10\njsr $ffbd\nlda #0\njsr $ffd5", 5, -1, -1, 1},
        {"an eleventh file: TOO MANY FILES",
         "ldx #10\n-\ntxa\npha\nldx #3\nldy #0\njsr $ffba\njsr $ffc0\npla\ntax\ndex\nbne -\n"
         "lda #11\nldx #3\nldy #0\njsr $ffba\njsr $ffc0", 1, -1, -1, 1},
        {"READST after a device not present: bit 7",
         "lda #1\nldx #9\nldy #2\njsr $ffba\nlda #1\njsr $ffbd\njsr $ffc0\njsr $ffb7", 0x80, -1, -1, -1},
        {"CLOSE of a file not open: carry clear", "lda #9\njsr $ffc3", -1, -1, -1, 0},
    };
    for (const Case& c : kCases) {
        machine_ = std::make_unique<C64Machine>();
        const StopInfo stop = Run(std::string(c.code) + "\nphp\nsta $c000\nstx $c001\nsty $c002\npla\nsta $c003\njmp *\n");
        EXPECT_EQ(stop.kind, StopKind::SelfJump) << c.what << ": " << emulation::StopReasonText(stop, {});
        if (c.a >= 0) {
            EXPECT_EQ(At(0xC000), c.a) << c.what;
        }
        if (c.x >= 0) {
            EXPECT_EQ(At(0xC001), c.x) << c.what;
        }
        if (c.y >= 0) {
            EXPECT_EQ(At(0xC002), c.y) << c.what;
        }
        if (c.carry >= 0) {
            EXPECT_EQ(At(0xC003) & 1, c.carry) << c.what;
        }
    }
    // PLOT's line pointers: row 5 of the screen at $0400 and of colour RAM.
    machine_ = std::make_unique<C64Machine>();
    Run("ldx #5\nldy #10\nclc\njsr $fff0\njmp *\n");
    EXPECT_EQ(At(0xD1) | At(0xD2) << 8, 0x0400 + 5 * 40);
    EXPECT_EQ(At(0xF3) | At(0xF4) << 8, 0xD800 + 5 * 40);
    // The tape waits for its PLAY key: nothing is attached.
    machine_ = std::make_unique<C64Machine>();
    const StopInfo tape = Run("lda #1\nldx #1\nldy #0\njsr $ffba\nlda #0\njsr $ffbd\njsr $ffd5\nrts\n");
    EXPECT_EQ(emulation::StopReasonText(tape, {}), "the program waits for the tape's PLAY key");
}

// CHROUT to the screen: screen codes as the PETSCII table gives them,
// colours from the colour codes, reverse, the 80-column line link,
// clearing and scrolling.
TEST_F(Kernal, ScreenOutputLandsInScreenMemory) {
    Run(R"(
        ldx #0
-       lda text,x
        beq +
        jsr $ffd2
        inx
        bne -
+       jmp *
text    !byte $93, $48, $49, $0d          ; {clr} H I {return}
        !byte $1c, $12, $41, $92, $c1, $0d ; {red} {rvs on} A {rvs off} {shift-A}
        !fill 45, $2e                     ; 45 dots: a line of two rows
        !byte 0
    )");
    EXPECT_EQ(At(0x0400), 0x08);  // H
    EXPECT_EQ(At(0x0401), 0x09);  // I
    EXPECT_EQ(machine_->Read(0xD800) & 15, 14);  // light blue, the start-up colour
    EXPECT_EQ(At(0x0428), 0x81);  // reversed A
    EXPECT_EQ(At(0x0429), 0x41);  // shifted A: screen code $41
    EXPECT_EQ(machine_->Read(0xD828) & 15, 2);   // red
    EXPECT_EQ(At(0x0450), 0x2E);
    EXPECT_EQ(At(0x0450 + 44), 0x2E);
    EXPECT_EQ(At(0xD9 + 2) & 0x80, 0x80);  // row 2 starts a line
    EXPECT_EQ(At(0xD9 + 3) & 0x80, 0);     // row 3 continues it
    EXPECT_EQ(At(0xD6), 3);                // the cursor on row 3, column 45 of the line
    EXPECT_EQ(At(0xD3), 45);
    EXPECT_EQ(emulation::ScreenText(*machine_).substr(0, 3), "HI\n");

    // 30 lines scroll the first ones away.
    machine_ = std::make_unique<C64Machine>();
    Run(R"(
        ldy #30
-       tya
        ora #$40
        jsr $ffd2
        lda #$0d
        jsr $ffd2
        dey
        bne -
        jmp *
    )");
    // The lines printed were the letters of 30 down to 1; the last 25
    // shown ($5A-$41 ... ) are 24 down to 1, then the empty line.
    EXPECT_EQ(At(0x0400), (24 | 0x40) & 0x3F);
    EXPECT_EQ(At(0x0400 + 23 * 40), 1);
    EXPECT_EQ(At(0x0400 + 24 * 40), 0x20);
}

// Keys typed from outside reach GETIN and CHRIN's line input; a program
// asking with none left waits, and the run says so after a second.
TEST_F(Kernal, KeysAreTypedAsTheProgramAsks) {
    emulation::RunInputs inputs;
    inputs.keys = {0x48, 0x49, 0x0D};  // H I RETURN
    const StopInfo stop = Run(R"(
        ldx #0
-       jsr $ffcf     ; CHRIN: a line from the keyboard
        sta $c000,x
        inx
        cmp #$0d
        bne -
-       jsr $ffe4     ; GETIN: nothing more
        beq -
        rts
    )",
                              inputs);
    EXPECT_EQ(At(0xC000), 0x48);
    EXPECT_EQ(At(0xC001), 0x49);
    EXPECT_EQ(At(0xC002), 0x0D);
    EXPECT_EQ(emulation::StopReasonText(stop, {}), "the program waits for a key");
    // Within a few seconds of typing, not the whole budget.
    EXPECT_LT(machine_->Cycles(), 4u * emulation::Keyboard::kSecond);
    EXPECT_EQ(emulation::ScreenText(*machine_).substr(0, 3), "HI\n");

    // A loop on the buffer's count, as cc65's cgetc waits, gets its key.
    machine_ = std::make_unique<C64Machine>();
    inputs.keys = {0x20};
    Run(R"(
-       lda $c6
        beq -
        jsr $ffe4
        sta $c000
        jmp *
    )",
        inputs);
    EXPECT_EQ(At(0xC000), 0x20);
}

std::optional<std::string> Cc1541Disk(const test::TempDir& dir, const std::vector<std::pair<std::string, Bytes>>& files) {
    if (std::system("command -v cc1541 >/dev/null 2>&1") != 0) return std::nullopt;
    std::string command = "cd '" + dir.Path().string() + "' && cc1541 -n TEST -i 27";
    for (const auto& [name, bytes] : files) {
        std::ofstream(dir.File(name + ".prg"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        command += " -f " + name + " -w " + name + ".prg";
    }
    command += " disk.d64 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return dir.File("disk.d64");
}

// A loader on a disk made by cc1541 loads its second part and starts it;
// the report names the file; tracing follows into the part and finds the
// loader's routine only the second part calls.
TEST_F(Kernal, ALoaderLoadsAndStartsItsSecondPart) {
    const auto loader = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
        lda #1
        ldx #8
        ldy #1
        jsr $ffba
        lda #5
        ldx #<name
        ldy #>name
        jsr $ffbd
        lda #0
        jsr $ffd5
        bcs *
        stx $fb        ; the end LOAD returns
        sty $fc
        jmp $c000
name    !text "PART2"
hidden  inc $d020      ; $0832: called only by the second part
        rts
)");
    const auto part = test::AssembleText(dir_, R"(!cpu 6510
*=$c000
        jsr $0832
        lda #$50
        jsr $ffd2
        jmp *
)");
    ASSERT_TRUE(loader && part);
    const auto disk = Cc1541Disk(dir_, {{"LOADER", *loader}, {"PART2", *part}});
    if (!disk) GTEST_SKIP() << "cc1541 is not installed";
    std::ifstream in(*disk, std::ios::binary);
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    emulation::RunInputs inputs;
    inputs.drive = emulation::DiskDrive::FromImage(image, *disk, error);
    ASSERT_TRUE(inputs.drive) << error;
    MachineSetup setup;
    const Bytes body(loader->begin() + 2, loader->end());
    const StopInfo stop = emulation::RunProgram(*machine_, 0x0801, body, 0x080D, setup, &inputs);
    EXPECT_EQ(stop.kind, StopKind::SelfJump);
    EXPECT_EQ(stop.pc, 0xC008);
    EXPECT_EQ(machine_->Printed(), "P");
    // LOAD ends one past the last byte loaded ($C00A), in X/Y and at $AE/$AF
    // (Mapping the Commodore 64: the end of the load, which BASIC takes as
    // its variables' start).
    EXPECT_EQ(machine_->Ram()[0xFB] | machine_->Ram()[0xFC] << 8, 0xC00B);
    EXPECT_EQ(machine_->Ram()[0xAE] | machine_->Ram()[0xAF] << 8, 0xC00B);
    ASSERT_EQ(machine_->Loaded().size(), 1u);
    EXPECT_EQ(machine_->Loaded()[0].first, 0xC000);
    EXPECT_EQ(machine_->Loaded()[0].end, 0xC000 + part->size() - 2);
    EXPECT_NE(emulation::RunReport(*machine_, stop, setup).find("loaded: \"PART2\" $C000-$C00A\n"), std::string::npos);

    const emulation::TraceFindings found = emulation::TraceRun(0x0801, body, 0x080D, 100'000, nullptr, &inputs);
    EXPECT_NE(std::find(found.executed.begin(), found.executed.end(), 0x0832), found.executed.end());

    // Trace by Running on the loader opened from its disk: the disk is
    // drive 8 untold, and the routine only the second part calls becomes
    // an entry the static analysis alone has no way to find.
    program::ProgramImage opened = test::ImageOf(0x0801, body, *disk + ":LOADER");
    listing::ListingOptions options;
    options.Analyze = 1;
    const std::string status = listing::AddTraceFindings(opened, options, 100'000);
    EXPECT_NE(std::find(options.Entries.begin(), options.Entries.end(), 0x0832), options.Entries.end()) << status;
    EXPECT_NE(std::find(options.HeaderNotes.begin(), options.HeaderNotes.end(),
                        "; code also runs at $C000-$C00A, loaded from \"PART2\""),
              options.HeaderNotes.end());
}

// Code a program copies elsewhere and runs there is not data where it was
// loaded, though the copy loop read it as data: the analysis lists it where
// it runs, as without the trace.
TEST_F(Kernal, CodeCopiedAndRunElsewhereIsNotDataWhereItWasLoaded) {
    const auto file = test::AssembleText(dir_, R"(!cpu 6510
*=$1000
        ldx #payload_end - payload - 1
-       lda payload,x
        sta $c000,x
        dex
        bpl -
        jmp $c000
payload
!pseudopc $c000 {
        lda #$41
        jsr $ffd2
        inc $d020
        lda $c00f
        bne *
        jmp *
        !byte 0
}
payload_end
)");
    ASSERT_TRUE(file);
    const Bytes body(file->begin() + 2, file->end());
    const emulation::TraceFindings found = emulation::TraceRun(0x1000, body, 0x1000, 100'000);
    const std::uint16_t payload = 0x100E;  // after the 14-byte copy loop
    // The run reaches $C00B (BNE to itself): 13 bytes ran where copied.
    for (const auto& [first, last] : found.data) EXPECT_TRUE(last < payload || first > payload + 12) << first;
    program::ProgramImage image = test::ImageOf(0x1000, body, "copy.prg");
    listing::ListingOptions options;
    options.Analyze = 1;
    const analysis::AnalysedProgram plain = analysis::Analyse(body, 0x1000, listing::AnalysisOptionsOf(options));
    listing::AddTraceFindings(image, options, 100'000);
    const analysis::AnalysedProgram traced = analysis::Analyse(body, 0x1000, listing::AnalysisOptionsOf(options));
    ASSERT_EQ(plain.moved.size(), 1u);
    ASSERT_EQ(traced.moved.size(), 1u);
    EXPECT_EQ(traced.moved[0].runAddress, 0xC000);
}

// The drive's DOS: the command channel's messages, the directory, a SAVE
// kept in memory only and loaded back.
TEST_F(Kernal, TheDriveAnswersAsTheDosDoes) {
    const auto file = test::AssembleText(dir_, "*=$0801\n!byte 1,2,3\n");
    ASSERT_TRUE(file);
    const auto disk = Cc1541Disk(dir_, {{"DATA", *file}});
    if (!disk) GTEST_SKIP() << "cc1541 is not installed";
    std::ifstream in(*disk, std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto drive = emulation::DiskDrive::FromImage(image, *disk, error);
    ASSERT_TRUE(drive) << error;
    auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    auto readAll = [&](std::uint8_t channel) {
        std::string out;
        std::uint8_t byte;
        bool last = false;
        while (!last && out.size() < 10000 && drive->Send(channel, byte, last)) out += static_cast<char>(byte);
        return out;
    };
    drive->Open(2, text("NOSUCH"));
    EXPECT_EQ(readAll(15), "62,FILE NOT FOUND,00,00\r");
    EXPECT_EQ(readAll(15), "00, OK,00,00\r");  // read once, the error is gone
    drive->Open(2, text("0:DATA,P,R"));
    EXPECT_EQ(readAll(2), std::string("\x01\x08\x01\x02\x03", 5));
    drive->Close(2);
    // SAVE's file, then its directory line; the image itself is untouched.
    drive->Open(1, text("NEW"));
    for (const std::uint8_t b : {0x00, 0xC0, 0x42}) drive->Receive(1, b);
    drive->Close(1);
    drive->Open(0, text("NEW"));
    EXPECT_EQ(readAll(0), std::string("\x00\xC0\x42", 3));
    drive->Open(0, text("$"));
    const std::string listing = readAll(0);
    EXPECT_EQ(listing.substr(0, 2), "\x01\x04");
    EXPECT_NE(listing.find("\"NEW\""), std::string::npos);
    EXPECT_NE(listing.find("BLOCKS FREE."), std::string::npos);
    std::ifstream again(*disk, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), image);
    drive->Open(15, text("S:NEW"));
    EXPECT_EQ(readAll(15), "01,FILES SCRATCHED,01,00\r");
    drive->Open(15, text(std::string("M-E\x00\x05", 5)));
    EXPECT_EQ(drive->DriveCodeRequested(), "M-E $0500");
}

// BASIC's number routines on the packed form the ROM's own constants have
// (Mäkelä's disassembly: 1 at $B9BC, SQR(2) at $B9DB, -0.5 at $B9E0,
// LOG(2) at $B9E5, 10 at $BAF9), and PRINT's form of numbers.
TEST_F(Kernal, NumbersInBasicsFormats) {
    Run(R"(
        lda #<two
        ldy #>two
        jsr $bba2     ; FAC = 2
        jsr $bf71     ; SQR
        ldx #<$c000
        ldy #>$c000
        jsr $bbd4     ; stored at $C000
        lda #<two
        ldy #>two
        jsr $bba2
        jsr $b9ea     ; LOG(2)
        ldx #<$c005
        ldy #>$c005
        jsr $bbd4
        lda #<ten
        ldy #>ten
        jsr $bba2
        lda #<one
        ldy #>one
        jsr $b850     ; 1 - 10
        lda #$fb
        ldy #$2e
        jsr $b391     ; FAC = -1234
        jsr $bddd     ; as PRINT writes it
        ldx #0
-       lda $0100,x
        sta $c010,x
        beq +
        inx
        bne -
+       lda #<half
        ldy #>half
        jsr $bba2
        jsr $bddd
        ldx #0
-       lda $0100,x
        sta $c020,x
        beq +
        inx
        bne -
+       jmp *
one     !byte $81, $00, $00, $00, $00
two     !byte $82, $00, $00, $00, $00
ten     !byte $84, $20, $00, $00, $00
half    !byte $80, $80, $00, $00, $00
    )");
    const std::uint8_t sqr2[5] = {0x81, 0x35, 0x04, 0xF3, 0x34};
    const std::uint8_t log2[5] = {0x80, 0x31, 0x72, 0x17, 0xF8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(At(static_cast<std::uint16_t>(0xC000 + i)), sqr2[i]) << i;
        EXPECT_EQ(At(static_cast<std::uint16_t>(0xC005 + i)), log2[i]) << i;
    }
    std::string printed, half;
    for (std::uint16_t at = 0xC010; At(at) != 0 && at < 0xC020; ++at) printed += static_cast<char>(At(at));
    for (std::uint16_t at = 0xC020; At(at) != 0 && at < 0xC030; ++at) half += static_cast<char>(At(at));
    EXPECT_EQ(printed, "-1234");
    EXPECT_EQ(half, "-.5");
}

// BASIC's direct mode as loaders use it: typed lines run (POKE, SYS, and
// LOAD with BASIC's own messages), READY with nothing typed ends the run;
// a program's parameters after its SYS are read where BASIC left TXTPTR.
TEST_F(Kernal, BasicRunsTypedLinesAndTheParametersOfSys) {
    emulation::RunInputs inputs;
    const std::string typed = "POKE4096,96:SYS4096:POKE49152,7\r";
    inputs.keys.assign(typed.begin(), typed.end());
    const StopInfo stop = Run("rts\n", inputs);
    EXPECT_EQ(emulation::StopReasonText(stop, {}), "the program called BASIC's READY");
    EXPECT_EQ(At(0x1000), 0x60);
    EXPECT_EQ(At(0xC000), 7);
    EXPECT_NE(emulation::ScreenText(*machine_).find("READY.\nPOKE4096,96:SYS4096:POKE49152,7\n\nREADY.\n"),
              std::string::npos)
        << emulation::ScreenText(*machine_);

    // BASIC's errors by their messages ($A19E's table), through $0300.
    machine_ = std::make_unique<C64Machine>();
    EXPECT_EQ(emulation::StopReasonText(Run("ldx #14\njmp $a437\n"), {}),
              "the program called BASIC's ILLEGAL QUANTITY error");
    machine_ = std::make_unique<C64Machine>();
    EXPECT_EQ(emulation::StopReasonText(Run("jmp $af08\n"), {}), "the program called BASIC's SYNTAX error");

    // 10 SYS4096,7,200 with the code at $1000 reading its two bytes.
    machine_ = std::make_unique<C64Machine>();
    const auto code = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "4096,7,200", 0
+       !word 0
*=$1000
        jsr $aefd     ; a comma
        jsr $b79e     ; a byte
        stx $c000
        jsr $b7f1     ; a comma and a byte
        stx $c001
        rts
)");
    ASSERT_TRUE(code);
    const Bytes body(code->begin() + 2, code->end());
    std::string why;
    const auto entry = emulation::ProgramEntry(0x0801, body, why);
    ASSERT_TRUE(entry) << why;
    MachineSetup setup;
    setup.followBasic = true;
    const StopInfo run = emulation::RunProgram(*machine_, 0x0801, body, *entry, setup);
    EXPECT_EQ(run.kind, StopKind::Returned) << emulation::StopReasonText(run, {});
    EXPECT_EQ(At(0xC000), 7);
    EXPECT_EQ(At(0xC001), 200);
}

// A cc65 program built with stdio and conio runs to its end, and the
// screen holds what it printed.
TEST_F(Kernal, ACc65ProgramRunsToItsEnd) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 is not installed";
    std::ofstream(dir_.File("main.c")) << R"(#include <stdio.h>
#include <conio.h>
int main(void) {
    int i;
    clrscr();
    printf("PRINTED %d\n", 42);
    for (i = 0; i < 3; ++i) cputs("CONIO ");
    gotoxy(2, 5);
    cputs("AT 2,5");
    return 0;
}
)";
    const std::string prg = dir_.File("main.prg");
    ASSERT_EQ(std::system(("cl65 -t c64 -O -o '" + prg + "' '" + dir_.File("main.c") + "' >/dev/null 2>&1").c_str()), 0);
    const Bytes file = test::ReadFileBytes(prg);
    const Bytes body(file.begin() + 2, file.end());
    std::string why;
    const auto entry = emulation::ProgramEntry(0x0801, body, why);
    ASSERT_TRUE(entry) << why;
    const StopInfo stop = emulation::RunProgram(*machine_, 0x0801, body, *entry, MachineSetup{});
    EXPECT_EQ(stop.kind, StopKind::Returned) << emulation::StopReasonText(stop, {});
    const std::string screen = emulation::ScreenText(*machine_);
    EXPECT_EQ(screen.substr(0, screen.find('\n')), "PRINTED 42");
    EXPECT_NE(screen.find("\nCONIO CONIO CONIO\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n\n  AT 2,5\n"), std::string::npos) << screen;
}

// The gaps: over the repository's programs and cc65's samples, how many
// runs stop on a ROM entry the model lacks (or a JAM). Each run's end is
// printed; no gap is left.
TEST_F(Kernal, NoSampleStopsOnAnUnmodelledRoutine) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 is not installed";
    int gaps = 0, runs = 0;
    // The repository's own programs first: examples, the analysis's and the
    // trace's hand-written ones.
    for (const char* folder : {"examples", "tests/engine/analysis/handwritten", "tests/engine/analysis/handwritten2",
                               "tests/engine/emulation/traced"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(KORPEL_SOURCE_DIR) + "/" + folder)) {
            if (entry.path().extension() != ".prg") continue;
            const Bytes file = test::ReadFileBytes(entry.path().string());
            if (file.size() < 3) continue;
            const auto load = static_cast<std::uint16_t>(file[0] | file[1] << 8);
            const Bytes body(file.begin() + 2, file.end());
            std::string why;
            const auto entryPoint = emulation::ProgramEntry(load, body, why);
            if (!entryPoint) continue;
            auto machine = std::make_unique<C64Machine>();
            MachineSetup setup;
            setup.cycleBudget = 20'000'000;
            setup.followBasic = true;
            const StopInfo stop = emulation::RunProgram(*machine, load, body, *entryPoint, setup);
            ++runs;
            std::printf("%-24s %s\n", entry.path().filename().c_str(), emulation::StopReasonText(stop, setup).c_str());
            if (stop.kind == StopKind::UnmodelledRom || stop.kind == StopKind::Jam) ++gaps;
        }
    }
    for (const char* name : {"hello", "ascii", "sieve", "plasma", "fire", "mandelbrot", "tgidemo", "enumdevdir", "diodemo"}) {
        const auto built = test::BuildCc65Sample(dir_, name, "-O");
        if (!built) continue;
        const Bytes file = test::ReadFileBytes(built->prg);
        const Bytes body(file.begin() + 2, file.end());
        std::string why;
        const auto entry = emulation::ProgramEntry(0x0801, body, why);
        if (!entry) continue;
        auto machine = std::make_unique<C64Machine>();
        MachineSetup setup;
        setup.cycleBudget = 20'000'000;
        const StopInfo stop = emulation::RunProgram(*machine, 0x0801, body, *entry, setup);
        ++runs;
        std::printf("%-12s %s\n", name, emulation::StopReasonText(stop, setup).c_str());
        if (stop.kind == StopKind::UnmodelledRom || stop.kind == StopKind::Jam) ++gaps;
    }
    std::printf("%d gaps in %d runs\n", gaps, runs);
    EXPECT_EQ(gaps, 0);
}

}  // namespace
}  // namespace korpel
