// The C64 model: banking as the PLA chart gives it, the modelled ROM
// routines, the VIC's raster and the CIAs' timers against the PAL figures
// (312 lines of 63 cycles; 985,248 cycles a second; the KERNAL's timer
// latch $4025 giving 60 interrupts a second).

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "acme_build.h"
#include "emulation/c64_machine.h"
#include "emulation/run_report.h"

namespace korpel {
namespace {

using emulation::C64Machine;
using emulation::MachineSetup;
using emulation::StopInfo;
using emulation::StopKind;
using test::Bytes;

TEST(C64Machine, ProcessorPortBanksAsThePlaChartSays) {
    enum Area { Ram, Basic, Kernal, Char, Io };
    struct Row {
        std::uint8_t lines;
        Area a000, d000, e000;
    };
    const Row kChart[] = {{0, Ram, Ram, Ram},    {1, Ram, Char, Ram},      {2, Ram, Char, Kernal},
                          {3, Basic, Char, Kernal}, {4, Ram, Ram, Ram},     {5, Ram, Io, Ram},
                          {6, Ram, Io, Kernal},  {7, Basic, Io, Kernal}};
    for (const Row& row : kChart) {
        auto m = std::make_unique<C64Machine>();
        m->Write(0x0000, 0x07);
        m->Write(0x0001, row.lines);
        for (const std::uint16_t at : {std::uint16_t{0xA100}, std::uint16_t{0xD020}, std::uint16_t{0xE100}})
            m->RamData()[at] = 0x5A;
        auto check = [&](std::uint16_t at, Area area) {
            const std::uint8_t v = m->Read(at);
            const std::string where = "lines " + std::to_string(row.lines) + " at " + std::to_string(at);
            EXPECT_EQ(v == 0x5A, area == Ram) << where;
            EXPECT_EQ(m->RomVisible(at), area == Basic || area == Kernal || area == Char) << where;
            if (area == Io) {
                EXPECT_EQ(v, 0xFE) << where;  // the border colour register
            }
        };
        check(0xA100, row.a000);
        check(0xD020, row.d000);
        check(0xE100, row.e000);
        // A write under ROM lands in the RAM beneath.
        m->Write(0xE100, 0x33);
        EXPECT_EQ(m->Ram()[0xE100], 0x33);
    }
    // Inputs count as high: direction 0 gives all ROMs and I/O.
    auto m = std::make_unique<C64Machine>();
    m->Write(0x0000, 0x00);
    EXPECT_TRUE(m->RomVisible(0xA000));
    EXPECT_EQ(m->Read(0x0000), 0x00);
}

TEST(C64Machine, ABodyOverThePortSetsIt) {
    auto m = std::make_unique<C64Machine>();
    const Bytes body = {0x2F, 0x35, 0xAA};
    m->Load(0x0000, body);
    EXPECT_FALSE(m->RomVisible(0xE000));
    EXPECT_FALSE(m->RomVisible(0xA000));
    EXPECT_EQ(m->Read(0x0001) & 7, 5);
    EXPECT_EQ(m->Read(0x0002), 0xAA);
}

// A program starts on the machine as the KERNAL leaves it after start-up
// and a LOAD from drive 8: the sixteen RAM vectors copied from its table
// at $FD30 (Mapping the Commodore 64, $0314-$0333), the cursor colour light
// blue (14), the screen page $04, a PAL machine's flag at $02A6, BASIC from
// $0801 with MEMBOT $0800 and MEMTOP $A000, the last device 8.
TEST(C64Machine, StartsAsTheKernalLeavesItAfterALoadFromDisk) {
    auto m = std::make_unique<C64Machine>();
    const Bytes body = {0x60};
    m->Load(0x1000, body);
    auto word = [&](unsigned at) { return m->Ram()[at] | m->Ram()[at + 1] << 8; };
    const int vectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                             0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(word(0x0314 + 2 * i), vectors[i]) << std::hex << 0x0314 + 2 * i;
    EXPECT_EQ(m->Ram()[0x0286], 14);
    EXPECT_EQ(m->Ram()[0x0288], 0x04);
    EXPECT_EQ(m->Ram()[0x02A6], 1);
    EXPECT_EQ(m->Ram()[0xBA], 8);
    EXPECT_EQ(word(0x2B), 0x0801);
    EXPECT_EQ(word(0x0281), 0x0800);
    EXPECT_EQ(word(0x0283), 0xA000);
}

// A body of all 64 KiB from $0000 is a memory image: RAM everywhere, its
// own vectors, no interrupt sources; one byte short, it is a C64 program
// whose $00 = 0 leaves every port line an input, so the ROMs show.
TEST(C64Machine, AWholeMemoryImageRunsAsPlainRam) {
    Bytes image(0x10000, 0x00);
    const Bytes code = {
        0xA9, 0x00, 0x85, 0x01,        // $0400 LDA #0, STA $01
        0xAD, 0x00, 0xE0, 0x85, 0x10,  // $0404 LDA $E000, STA $10
        0xAD, 0x20, 0xD0, 0x85, 0x11,  // $0409 LDA $D020, STA $11
        0xAD, 0x00, 0xA0, 0x85, 0x12,  // $040E LDA $A000, STA $12
        0x58, 0x00, 0xEA,              // $0413 CLI, BRK (and its padding byte)
        0xA2, 0x00, 0xA0, 0x40,        // $0416 LDX #0, LDY #$40
        0xCA, 0xD0, 0xFD, 0x88, 0xD0, 0xFA,  // $041A about 82,000 cycles of waiting
        0x4C, 0x20, 0x04};             // $0420 JMP *
    std::copy(code.begin(), code.end(), image.begin() + 0x0400);
    image[0x0500] = 0xE6;  // the BRK handler: INC $13, RTI
    image[0x0501] = 0x13;
    image[0x0502] = 0x40;
    image[0xE000] = 0x77;
    image[0xD020] = 0x66;
    image[0xA000] = 0x55;
    image[0xFFFE] = 0x00;
    image[0xFFFF] = 0x05;

    auto m = std::make_unique<C64Machine>();
    m->Load(0x0000, image);
    EXPECT_TRUE(m->MemoryImage());
    const StopInfo stop = m->Run(0x0400, MachineSetup{});
    EXPECT_EQ(stop.kind, StopKind::SelfJump);
    EXPECT_EQ(stop.pc, 0x0420);
    EXPECT_EQ(m->Ram()[0x10], 0x77);  // RAM, not the KERNAL model
    EXPECT_EQ(m->Ram()[0x11], 0x66);  // RAM, not the VIC
    EXPECT_EQ(m->Ram()[0x12], 0x55);  // RAM, not the BASIC model
    EXPECT_EQ(m->Ram()[0x13], 1);     // the image's own IRQ/BRK vector, once: no timer interrupts
    EXPECT_EQ(m->Read(0x0001), 0x00); // $01 is a RAM byte
    EXPECT_EQ(m->Cpu().regs.s, 0xFF); // no SYS return address pushed
    EXPECT_FALSE(m->RomVisible(0xE000));

    auto c64 = std::make_unique<C64Machine>();
    c64->Load(0x0000, std::span<const std::uint8_t>(image).first(0xFFFF));
    EXPECT_FALSE(c64->MemoryImage());
    EXPECT_TRUE(c64->RomVisible(0xE000));
    EXPECT_TRUE(c64->RomVisible(0xA000));

    // Without --entry, a memory image starts at its RESET vector, as a 6502 does.
    image[0xFFFC] = 0x00;
    image[0xFFFD] = 0x04;
    std::string why;
    EXPECT_EQ(emulation::ProgramEntry(0x0000, image, why), std::optional<std::uint16_t>(0x0400));
}

class MachineRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::AcmeInstalled()) GTEST_SKIP() << "acme is not installed";
    }
    // Assembles `code` at $1000 and runs it from there.
    StopInfo Run(const std::string& code, MachineSetup setup = {}) {
        const auto file = test::AssembleText(dir_, "!cpu 6510\n*=$1000\n" + code);
        EXPECT_TRUE(file);
        if (!file) return {};
        machine_->Load(0x1000, Bytes(file->begin() + 2, file->end()));
        return machine_->Run(0x1000, setup);
    }
    test::TempDir dir_;
    std::unique_ptr<C64Machine> machine_ = std::make_unique<C64Machine>();
};

TEST_F(MachineRun, KernalRoutinesActAsDocumented) {
    const StopInfo stop = Run(R"(
        lda #1
        ldx #8
        ldy #15
        jsr $ffba     ; SETLFS
        lda #$41
        jsr $ffd2     ; CHROUT
        lda #$0d
        jsr $ffd2
        jsr $ffe4     ; GETIN: no key
        sta $c000
        sec
        jsr $fff0     ; PLOT: read
        lda #0
        jsr $ffbd     ; SETNAM: no name
        jsr $ffd5     ; LOAD: error 8, missing file name
        sta $c002
        php
        pla
        sta $c003
        jmp *
    )");
    EXPECT_EQ(stop.kind, StopKind::SelfJump);
    EXPECT_EQ(machine_->Ram()[0xC002], 8);
    EXPECT_EQ(machine_->Ram()[0xC003] & 1, 1);  // carry set
    EXPECT_EQ(machine_->Printed(), "A\r");
    EXPECT_EQ(machine_->Ram()[0xB8], 1);
    EXPECT_EQ(machine_->Ram()[0xBA], 8);
    EXPECT_EQ(machine_->Ram()[0xB9], 15);
    EXPECT_EQ(machine_->Ram()[0xC000], 0);
}

TEST_F(MachineRun, OtherRomAddressesStopTheRun) {
    const StopInfo stop = Run("jsr $e100\n");
    EXPECT_EQ(stop.kind, StopKind::UnmodelledRom);
    EXPECT_EQ(stop.pc, 0xE100);
    EXPECT_EQ(emulation::StopReasonText(stop, {}), "the program called ROM at $E100");
    // An entry the model knows by name only says its name.
    machine_ = std::make_unique<C64Machine>();
    EXPECT_EQ(emulation::StopReasonText(Run("jsr $a69c\n"), {}), "the program called ROM at $A69C (LIST)");
}

TEST_F(MachineRun, TheJumpTableGoesThroughTheProgramsVectors) {
    Run(R"(
        lda #<own
        sta $0326
        lda #>own
        sta $0327
        lda #$5a
        jsr $ffd2
        rts
own     sta $c001
        rts
    )");
    EXPECT_EQ(machine_->Printed(), "");
    EXPECT_EQ(machine_->Ram()[0xC001], 0x5A);
}

TEST_F(MachineRun, ReturningAndBrk) {
    EXPECT_EQ(emulation::StopReasonText(Run("rts\n"), {}), "the program returned to BASIC");
    machine_ = std::make_unique<C64Machine>();
    EXPECT_EQ(emulation::StopReasonText(Run("brk\n"), {}), "the program called the BRK warm start");
}

TEST_F(MachineRun, RasterLineFollowsTheCycles) {
    const StopInfo stop = Run(R"(
-       lda $d012
        cmp #$80
        bne -
        jmp *
    )");
    EXPECT_EQ(stop.kind, StopKind::SelfJump);
    // Line 128 begins at cycle 128 * 63.
    EXPECT_GE(machine_->Cycles(), 128u * 63);
    EXPECT_LT(machine_->Cycles(), 129u * 63);
}

TEST_F(MachineRun, RasterInterruptOncePerFrame) {
    MachineSetup setup;
    setup.waitOnSelfJump = true;
    setup.cycleBudget = 10 * 19656 + 1000;
    const StopInfo stop = Run(R"(
        sei
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        lda #$7f
        sta $dc0d     ; no CIA interrupts
        lda $dc0d
        lda #$80
        sta $d012
        lda $d011
        and #$7f
        sta $d011
        lda #1
        sta $d01a
        cli
        jmp *
irq     inc $c000
        asl $d019     ; acknowledges: the read-modify-write writes the latch back
        jmp $ea81
    )",
                              setup);
    EXPECT_EQ(stop.kind, StopKind::Cycles);
    EXPECT_EQ(machine_->Ram()[0xC000], 10);
}

TEST_F(MachineRun, KernalTimerInterruptsSixtyTimesASecond) {
    MachineSetup setup;
    setup.waitOnSelfJump = true;
    setup.cycleBudget = 985248;
    Run(R"(
        sei
        lda #<irq
        sta $0314
        lda #>irq
        sta $0315
        cli
        jmp *
irq     inc $c000
        jmp $ea31
    )",
        setup);
    EXPECT_GE(machine_->Ram()[0xC000], 59);
    EXPECT_LE(machine_->Ram()[0xC000], 60);
    // $EA31 counts the jiffy clock.
    EXPECT_EQ(machine_->Ram()[0xA2], machine_->Ram()[0xC000]);
}

TEST_F(MachineRun, Cia2TimerGivesNmis) {
    MachineSetup setup;
    setup.waitOnSelfJump = true;
    setup.cycleBudget = 10 * 1001 + 500;
    Run(R"(
        sei
        lda #<nmi
        sta $0318
        lda #>nmi
        sta $0319
        lda #<1000
        sta $dd04
        lda #>1000
        sta $dd05
        lda #$81
        sta $dd0d
        lda #$11
        sta $dd0e     ; start, continuous, loaded
        jmp *
nmi     inc $c000
        bit $dd0d     ; acknowledges, so the next edge comes
        rti
    )",
        setup);
    EXPECT_EQ(machine_->Ram()[0xC000], 10);
}

// A program saved from $0800 starts where its BASIC line's SYS says, read
// from $0801, not at the zero byte at $0800; a SYS BASIC would refuse gives
// no start, and says why.
TEST_F(MachineRun, AProgramSavedFromBelowBasicStartsAtItsSys) {
    // $0800: 00; $0801: 10 SYS2061; $080B: 00 00; $080D: LDA #$41, JSR $FFD2, JMP $0812.
    const Bytes body{0x00, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00,
                     0xA9, 0x41, 0x20, 0xD2, 0xFF, 0x4C, 0x12, 0x08};
    std::string why;
    const auto entry = emulation::ProgramEntry(0x0800, body, why);
    ASSERT_TRUE(entry) << why;
    EXPECT_EQ(*entry, 0x080D);
    MachineSetup setup;
    const StopInfo stop = emulation::RunProgram(*machine_, 0x0800, body, *entry, setup);
    EXPECT_EQ(stop.kind, StopKind::SelfJump);
    EXPECT_EQ(stop.pc, 0x0812);
    const Bytes refused{0x00, 0x0A, 0x08, 0x0A, 0x00, 0x9E, 'A', '$', 0x00, 0x00, 0x00, 0x60};
    EXPECT_FALSE(emulation::ProgramEntry(0x0800, refused, why));
    EXPECT_NE(why.find("?TYPE MISMATCH  ERROR IN 10"), std::string::npos) << why;
}

// The time-of-day clock as the 6526 data sheet describes it: BCD, 12
// hours with the PM bit, stopped by writing the hours and started by the
// tenths; with CRA bit 7 set it counts tenths of the 50 Hz mains.
TEST_F(MachineRun, TheTimeOfDayClockTicks) {
    MachineSetup setup;
    setup.waitOnSelfJump = true;
    Run(R"(
        lda $dc0e
        ora #$80
        sta $dc0e     ; 50 Hz
        lda #$11
        sta $dc0b     ; 11 AM: stopped
        lda #$59
        sta $dc0a
        sta $dc09
        lda #$09
        sta $dc08     ; 11:59:59.9, running
        ldx #0        ; about 0.2 seconds
        ldy #160
-       dex
        bne -
        dey
        bne -
        lda $dc0b     ; latched until the tenths are read
        sta $c000
        lda $dc0a
        sta $c001
        lda $dc09
        sta $c002
        lda $dc08
        sta $c003
        jmp *
    )",
        setup);
    EXPECT_EQ(machine_->Ram()[0xC000], 0x92);  // 12 PM
    EXPECT_EQ(machine_->Ram()[0xC001], 0x00);
    EXPECT_EQ(machine_->Ram()[0xC002], 0x00);
    EXPECT_LE(machine_->Ram()[0xC003], 0x02);
}

TEST_F(MachineRun, TheReportsForm) {
    const auto file = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
        ldx #0
-       lda msg,x
        beq +
        jsr $ffd2
        inx
        bne -
+       sed
        lda #$19
        clc
        adc #$28
        jmp *
msg     !byte $48, $49, $0d, $1c, $02, 0
)");
    ASSERT_TRUE(file);
    const Bytes body(file->begin() + 2, file->end());
    std::string why;
    const auto entry = emulation::ProgramEntry(0x0801, body, why);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, 0x080D);
    MachineSetup setup;
    const StopInfo stop = emulation::RunProgram(*machine_, 0x0801, body, *entry, setup);
    const std::string report = emulation::RunReport(*machine_, stop, setup);
    EXPECT_TRUE(std::regex_match(report, std::regex("stopped at \\$0820 after [0-9]+ cycles: the instruction jumps to itself\n"
                                                    "registers: A=\\$47 X=\\$05 Y=\\$00 SP=\\$FD P=\\$38 \\(nv-BDizc\\)\n"
                                                    "printed:\n"
                                                    "HI\n\\{red\\}\\{\\$02\\}\n"
                                                    "screen:\n"
                                                    "HI\n")))
        << report;
}

}  // namespace
}  // namespace korpel
