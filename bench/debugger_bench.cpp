// The debug session: Continue to a breakpoint about 10 million cycles away,
// beside the plain run's stop address, and single steps a second.

#include <benchmark/benchmark.h>

#include <memory>

#include "debugging/debug_session.h"
#include "emulation/c64_machine.h"
#include "emulation/run_report.h"
#include "program/program_image.h"

namespace korpel {
namespace {

// Three nested count-downs (30 x 256 x 256 DEX/BNE), then the border:
// about 9.9 million cycles to $1012.
const std::vector<std::uint8_t> kCountDown = {
    0xA9, 0x1E,        // $1000 LDA #30
    0x85, 0xFB,        //       STA $FB
    0xA0, 0x00,        // $1004 LDY #0
    0xA2, 0x00,        // $1006 LDX #0
    0xCA,              // $1008 DEX
    0xD0, 0xFD,        //       BNE $1008
    0x88,              //       DEY
    0xD0, 0xF8,        //       BNE $1006
    0xC6, 0xFB,        //       DEC $FB
    0xD0, 0xF2,        //       BNE $1004
    0xEE, 0x20, 0xD0,  // $1012 INC $D020
    0x4C, 0x12, 0x10,  //       JMP $1012
};
constexpr std::uint16_t kStart = 0x1000, kDone = 0x1012;

program::ProgramImage CountDown() {
    program::ProgramImage image;
    image.FileName = "count.prg";
    image.LoadAddress = kStart;
    image.Body = kCountDown;
    return image;
}

void Report(benchmark::State& state, std::uint64_t cycles) {
    state.counters["cycles_per_second"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

// The core's own stop address, without a session.
void BM_PlainRunToStopAddress(benchmark::State& state) {
    auto machine = std::make_unique<emulation::C64Machine>();
    emulation::MachineSetup setup;
    setup.stopAt = kDone;
    setup.wallTime = std::chrono::milliseconds(60'000);
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        emulation::StartProgram(*machine, kStart, kCountDown, kStart);
        machine->Continue(setup);
        cycles += machine->Cycles();
    }
    Report(state, cycles);
}
BENCHMARK(BM_PlainRunToStopAddress)->Unit(benchmark::kMillisecond);

// Continue with `breakpoints` breakpoints (the first the one reached) and,
// with `watch`, a watched byte beside the counter the loop stores to.
void ContinueToBreakpoint(benchmark::State& state, int breakpoints, bool watch) {
    debugging::DebugSession session;
    session.SetBreakpoint(kDone, true);
    for (int i = 1; i < breakpoints; ++i) session.SetBreakpoint(static_cast<std::uint16_t>(0xC000 + i), true);
    if (watch) session.SetWatches({{0x00FC, 0x00FC}, {0xD021, 0xD021}});
    const program::ProgramImage image = CountDown();
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        std::string error;
        session.Start(image, kStart, {}, error);
        session.Go(debugging::Goal::Continue);
        const debugging::SessionStop stop = session.Run(100'000'000, std::chrono::milliseconds(60'000));
        if (stop.cause != debugging::StopCause::Breakpoint) state.SkipWithError("no breakpoint reached");
        cycles += session.Machine().Cycles();
    }
    state.counters["cycles"] = static_cast<double>(session.Machine().Cycles());
    Report(state, cycles);
}
void BM_ContinueToOneBreakpoint(benchmark::State& state) { ContinueToBreakpoint(state, 1, false); }
void BM_ContinueToEightBreakpoints(benchmark::State& state) { ContinueToBreakpoint(state, 8, false); }
void BM_ContinueWithBreakpointsAndWatches(benchmark::State& state) { ContinueToBreakpoint(state, 8, true); }
BENCHMARK(BM_ContinueToOneBreakpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContinueToEightBreakpoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContinueWithBreakpointsAndWatches)->Unit(benchmark::kMillisecond);

// Step Into, one instruction a time, as F7 does (the panels' reading of
// the state apart: the window's benchmark has that).
void BM_StepInto(benchmark::State& state) {
    debugging::DebugSession session({.markExecuted = true});
    session.SetBreakpoint(kDone, true);
    std::string error;
    session.Start(CountDown(), kStart, {}, error);
    for (auto _ : state) {
        session.Go(debugging::Goal::StepInto);
        benchmark::DoNotOptimize(session.Run(1'000'000, std::chrono::milliseconds(1'000)));
    }
    state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepInto);

}  // namespace
}  // namespace korpel

BENCHMARK_MAIN();
