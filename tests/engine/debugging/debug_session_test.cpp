// The debug session: breakpoints, the three steps, run to an address,
// watched writes, pause, changed bytes and the trace log, on programs ACME
// assembles (their addresses come from ACME's label dump, not from counting).
// Running in slices and steps must give the machine the same state as one
// run; the debugger's run with nothing to stop at the same as the plain one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "debugging/debug_session.h"
#include "debugging/trace_log.h"
#include "emulation/run_report.h"
#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using debugging::DebugSession;
using debugging::Goal;
using debugging::SessionStop;
using debugging::StopCause;
using test::Bytes;

bool AcmeInstalled() { return std::system("command -v acme >/dev/null 2>&1") == 0; }

// A program ACME made, with its labels.
struct Assembled {
    program::ProgramImage image;
    std::map<std::string, std::uint16_t> labels;
    std::uint16_t operator[](const std::string& name) const { return labels.at(name); }
};

Assembled Assemble(const std::string& source) {
    test::TempDir dir;
    std::ofstream(dir.File("p.s")) << source;
    const std::string command = "cd '" + dir.Path().string() + "' && acme -f cbm -l p.lbl -o p.prg p.s >/dev/null 2>&1";
    Assembled out;
    if (std::system(command.c_str()) != 0) return out;
    std::ifstream program(dir.File("p.prg"), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
    out.image.FileName = "p.prg";
    out.image.LoadAddress = bytes[0] | bytes[1] << 8;
    out.image.Body = Bytes(bytes.begin() + 2, bytes.end());
    std::ifstream labels(dir.File("p.lbl"));
    const std::regex line(R"(\s*(\w+)\s*=\s*\$([0-9a-fA-F]+).*)");
    for (std::string text; std::getline(labels, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line))
            out.labels[m[1]] = static_cast<std::uint16_t>(std::stoul(m[2], nullptr, 16));
    }
    return out;
}

// 10 SYS 2061, then a call, a nested call, stores to the border, a loop.
const char* const kProgram = R"(
*=$0801
        !byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00
start   ldx #0
call    jsr count
after   inx
        jsr outer
back    lda #$01
store   sta $d020
next    inc $d020
        lda #$41
print   jsr $ffd2
spin    jmp spin
count   inc counter
countend rts
outer   jsr count
outend  rts
nmi     inc nmis
        rti
counter !byte 0
nmis    !byte 0
)";

class DebugSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AcmeInstalled()) GTEST_SKIP() << "acme is not installed";
        program_ = Assemble(kProgram);
        ASSERT_TRUE(program_.image.Body) << "acme failed";
        std::string error;
        ASSERT_TRUE(session_.Start(program_.image, std::nullopt, {}, error)) << error;
    }
    SessionStop Do(Goal goal, std::uint16_t target = 0) {
        session_.Go(goal, target);
        SessionStop stop;
        do stop = session_.Run(1'000'000, std::chrono::milliseconds(5'000));
        while (stop.cause == StopCause::Slice);
        return stop;
    }
    std::uint16_t Pc() { return session_.Machine().Cpu().regs.pc; }
    std::uint8_t Ram(const std::string& label) { return session_.Machine().Ram()[program_[label]]; }

    Assembled program_;
    DebugSession session_;
};

TEST_F(DebugSessionTest, StepIntoGoesOneInstructionAtATime) {
    EXPECT_EQ(Pc(), program_["start"]);
    const char* const kPath[] = {"call", "count", "countend", "after"};
    for (const char* label : kPath) {
        const SessionStop stop = Do(Goal::StepInto);
        EXPECT_EQ(stop.cause, StopCause::Step);
        EXPECT_EQ(debugging::StopText(stop), "step");
        EXPECT_EQ(Pc(), program_[label]) << label;
    }
    EXPECT_EQ(Ram("counter"), 1);
}

TEST_F(DebugSessionTest, StepOverRunsACallToItsReturnAndStepOutLeavesTheRoutine) {
    Do(Goal::StepInto);
    EXPECT_EQ(Do(Goal::StepOver).cause, StopCause::Step);
    EXPECT_EQ(Pc(), program_["after"]);
    EXPECT_EQ(Ram("counter"), 1);
    Do(Goal::StepOver);  // INX
    Do(Goal::StepOver);  // the nested call: two levels, one step
    EXPECT_EQ(Pc(), program_["back"]);
    EXPECT_EQ(Ram("counter"), 2);
    // A call into the ROM's model is stepped over too.
    session_.SetBreakpoint(program_["print"], true);
    EXPECT_EQ(Do(Goal::Continue).cause, StopCause::Breakpoint);
    Do(Goal::StepOver);
    EXPECT_EQ(Pc(), program_["spin"]);
    EXPECT_EQ(session_.Machine().Printed(), "A");

    // Step Out from inside the nested routine returns to its caller's caller.
    std::string error;
    ASSERT_TRUE(session_.Start(program_.image, std::nullopt, {}, error));
    session_.SetBreakpoint(program_["print"], false);
    session_.SetBreakpoint(program_["countend"], true);
    Do(Goal::Continue);  // the first call
    Do(Goal::Continue);  // the nested one
    EXPECT_EQ(Pc(), program_["countend"]);
    EXPECT_EQ(Do(Goal::StepOut).cause, StopCause::Step);
    EXPECT_EQ(Pc(), program_["outend"]);
    Do(Goal::StepOut);
    EXPECT_EQ(Pc(), program_["back"]);
}

// An interrupt that comes before the instruction: Step Into enters it,
// Step Over runs it to its end and then the instruction.
TEST_F(DebugSessionTest, StepOverRunsAnInterruptThatComesFirst) {
    emulation::C64Machine& m = session_.Machine();
    m.RamData()[0x0318] = static_cast<std::uint8_t>(program_["nmi"]);
    m.RamData()[0x0319] = static_cast<std::uint8_t>(program_["nmi"] >> 8);
    Do(Goal::StepOver);
    Do(Goal::StepOver);
    ASSERT_EQ(Pc(), program_["after"]);
    m.Cpu().nmiEdge = true;
    EXPECT_EQ(Do(Goal::StepOver).cause, StopCause::Step);
    EXPECT_EQ(Pc(), program_["after"] + 1);
    EXPECT_EQ(m.Cpu().regs.x, 1);
    EXPECT_EQ(Ram("nmis"), 1);
    m.Cpu().nmiEdge = true;
    Do(Goal::StepInto);
    EXPECT_EQ(Pc(), 0xFE43);  // the NMI vector's ROM entry
}

TEST_F(DebugSessionTest, BreakpointsStopBeforeTheInstructionAndARunGoesOnFromOne) {
    session_.SetBreakpoint(program_["next"], true);
    session_.SetBreakpoint(program_["store"], true);
    session_.SetBreakpoint(program_["start"], true);
    EXPECT_EQ(session_.Breakpoints(), (std::vector<std::uint16_t>{program_["start"], program_["store"], program_["next"]}));
    // Nothing has run: a breakpoint at the start stops there.
    SessionStop stop = Do(Goal::Continue);
    EXPECT_EQ(stop.cause, StopCause::Breakpoint);
    EXPECT_EQ(debugging::StopText(stop), "breakpoint");
    EXPECT_EQ(Pc(), program_["start"]);
    EXPECT_EQ(session_.Machine().Cycles(), 0u);
    Do(Goal::Continue);
    EXPECT_EQ(Pc(), program_["store"]);
    EXPECT_EQ(session_.Machine().Look(0xD020) & 0x0F, 0x0E);  // not stored yet
    Do(Goal::Continue);
    EXPECT_EQ(Pc(), program_["next"]);
    session_.SetBreakpoint(program_["next"], false);
    stop = Do(Goal::Continue);
    EXPECT_EQ(stop.cause, StopCause::Machine);
    EXPECT_EQ(debugging::StopText(stop), "the instruction jumps to itself");
    EXPECT_EQ(Pc(), program_["spin"]);

    // Run to an address stops there once; a breakpoint on the way first.
    // Breakpoints stay when the program starts again.
    std::string error;
    session_.SetBreakpoint(program_["start"], false);
    ASSERT_TRUE(session_.Start(program_.image, std::nullopt, {}, error));
    EXPECT_EQ(session_.Breakpoints(), (std::vector<std::uint16_t>{program_["store"]}));
    stop = Do(Goal::RunTo, program_["next"]);
    EXPECT_EQ(stop.cause, StopCause::Breakpoint);
    EXPECT_EQ(Pc(), program_["store"]);
    stop = Do(Goal::RunTo, program_["next"]);
    EXPECT_EQ(stop.cause, StopCause::Cursor);
    EXPECT_EQ(Pc(), program_["next"]);
}

TEST_F(DebugSessionTest, AWatchStopsAfterTheWriteAndSaysWhatWasWritten) {
    session_.SetWatches({{0xD020, 0xD020}});
    SessionStop stop = Do(Goal::Continue);
    EXPECT_EQ(stop.cause, StopCause::Watch);
    EXPECT_EQ(debugging::StopText(stop), "wrote $01 to $D020");
    EXPECT_EQ(Pc(), program_["next"]);
    // INC writes the old value, then the new one: the border reads its
    // unused upper bits as ones, so $F1 and $F2.
    stop = Do(Goal::Continue);
    EXPECT_EQ(debugging::StopText(stop), "wrote $F2 to $D020");
    EXPECT_EQ(Pc(), program_["next"] + 3);
    EXPECT_TRUE(session_.Changed(0xD020));
    EXPECT_FALSE(session_.Changed(0xD021));

    // A write by a ROM routine the program calls is watched too: CHROUT
    // puts the letter into screen memory.
    session_.SetWatches({{0x0400, 0x07E7}});
    stop = Do(Goal::Continue);
    EXPECT_EQ(stop.cause, StopCause::Watch);
    EXPECT_EQ(stop.machine.address, 0x0400);
    EXPECT_EQ(stop.machine.value, 0x01);  // "A" as a screen code
    EXPECT_EQ(Pc(), program_["spin"]);
    // RAM under the ROM is watched as the banking leads the write.
    session_.Poke(0x0001, 0x37);
    session_.SetWatches({{0xE000, 0xE000}});
    session_.Poke(0xE000, 0x55);  // not a run's write
    EXPECT_EQ(session_.Machine().Ram()[0xE000], 0x55);
    EXPECT_EQ(session_.Machine().Look(0xE000), 0x02);  // the ROM model's filler reads there
}

TEST_F(DebugSessionTest, PauseEndsARunThatWaitsForInterrupts) {
    DebugSession waiting({.waitOnSelfJump = true});
    std::string error;
    ASSERT_TRUE(waiting.Start(program_.image, std::nullopt, {}, error));
    waiting.Go(Goal::Continue);
    EXPECT_EQ(waiting.Run(200'000, std::chrono::milliseconds(5'000)).cause, StopCause::Slice);
    EXPECT_EQ(waiting.Run(200'000, std::chrono::milliseconds(5'000)).cause, StopCause::Slice);
    EXPECT_EQ(waiting.Machine().Cpu().regs.pc, program_["spin"]);
    const SessionStop paused = waiting.Pause();
    EXPECT_EQ(debugging::StopText(paused), "paused");
    EXPECT_EQ(waiting.CurrentGoal(), Goal::None);
    EXPECT_GE(waiting.Machine().Cycles(), 400'000u);
}

// Stepping, slices and one run end in the same state; a run of the
// debugger's kind with nothing to stop at is the plain run.
TEST_F(DebugSessionTest, StepsAndSlicesGiveTheStateOfOneRun) {
    DebugSession stepped;
    std::string error;
    ASSERT_TRUE(stepped.Start(program_.image, std::nullopt, {}, error));
    stepped.SetWatches({{0xC000, 0xC000}});  // the pages of the stores take the watched way
    for (int i = 0; i < 3000; ++i) {
        stepped.Go(Goal::StepInto);
        stepped.Run(1'000'000, std::chrono::milliseconds(5'000));
    }
    const std::uint64_t cycles = stepped.Machine().Cycles();

    DebugSession sliced({.waitOnSelfJump = true});
    ASSERT_TRUE(sliced.Start(program_.image, std::nullopt, {}, error));
    sliced.SetBreakpoint(0xC100, true);  // never reached: the debugger's core
    sliced.SetBreakpoint(0xC101, true);
    sliced.Go(Goal::Continue);
    while (sliced.Machine().Cycles() < cycles) sliced.Run(std::min<std::uint64_t>(777, cycles - sliced.Machine().Cycles()),
                                                           std::chrono::milliseconds(5'000));

    auto plain = std::make_unique<emulation::C64Machine>();
    emulation::StartProgram(*plain, static_cast<std::uint16_t>(program_.image.LoadAddress), *program_.image.Body,
                            program_["start"]);
    emulation::MachineSetup setup;
    setup.cycleBudget = cycles;
    setup.waitOnSelfJump = true;
    plain->Continue(setup);

    for (const emulation::C64Machine* m : {&stepped.Machine(), &sliced.Machine()}) {
        EXPECT_EQ(m->Cycles(), plain->Cycles());
        EXPECT_EQ(m->Cpu().regs.pc, plain->Cpu().regs.pc);
        EXPECT_EQ(m->Cpu().regs.s, plain->Cpu().regs.s);
        EXPECT_EQ(m->Cpu().regs.p, plain->Cpu().regs.p);
        EXPECT_TRUE(std::equal(m->Ram().begin(), m->Ram().end(), plain->Ram().begin()));
    }
}

TEST_F(DebugSessionTest, TheTraceLogWritesEachInstructionWithTheListingsNames) {
    const Assembled shown = Assemble(R"(
*=$0801
        !byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00
        lda #$93
        ldx #$02
loop    dex
        bne loop
        sta $d020
        jsr $ffd2
self    jmp self
)");
    ASSERT_TRUE(shown.image.Body);
    analysis::AnalysisOptions options;
    const analysis::AnalysedProgram names = analysis::Analyse(*shown.image.Body, shown.image.LoadAddress, options);
    std::string text;
    debugging::TraceLog log(names, [&](std::string_view block) { return text += block, true; });
    DebugSession session;
    std::string error;
    ASSERT_TRUE(session.Start(shown.image, std::nullopt, {}, error));
    log.Attach(session);
    session.Go(Goal::Continue);
    session.Run(100'000, std::chrono::milliseconds(5'000));
    EXPECT_TRUE(log.Finish());
    // P as PHP pushes it (B and bit 5 set); the flags of LDA, DEX and BNE.
    const std::string kRan =
        "080D  A9 93     LDA #$93        A=00 X=00 Y=00 SP=FD P=30\n"
        "080F  A2 02     LDX #$02        A=93 X=00 Y=00 SP=FD P=B0\n"
        "0811  CA        DEX             A=93 X=02 Y=00 SP=FD P=30\n"
        "0812  D0 FD     BNE L_0811      A=93 X=01 Y=00 SP=FD P=30\n"
        "0811  CA        DEX             A=93 X=01 Y=00 SP=FD P=30\n"
        "0812  D0 FD     BNE L_0811      A=93 X=00 Y=00 SP=FD P=32\n"
        "0814  8D 20 D0  STA VIC_BORDER  A=93 X=00 Y=00 SP=FD P=32\n"
        "0817  20 D2 FF  JSR CHROUT      A=93 X=00 Y=00 SP=FD P=32\n"
        "FFD2            ROM CHROUT      A=93 X=00 Y=00 SP=FB P=32\n";
    EXPECT_EQ(text.substr(0, kRan.size()), kRan);
    // CHROUT goes through the jump table into its routine; the flags it
    // leaves are the model's.
    EXPECT_TRUE(std::regex_match(text.substr(std::min(kRan.size(), text.size())),
                                 std::regex("F1CA            ROM CHROUT      A=93 X=00 Y=00 SP=FB P=[0-9A-F]{2}\n"
                                            "081A  4C 1A 08  JMP L_081A      A=93 X=00 Y=00 SP=FD P=[0-9A-F]{2}\n")))
        << text;
}

}  // namespace
}  // namespace korpel
