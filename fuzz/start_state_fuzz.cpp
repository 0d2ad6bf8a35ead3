// A snapshot's start state, any registers and port over any memory, resumed
// on the C64 model and traced with bounded budgets: the run ends with a
// reason and a report, starts where the state says (through the one choice
// of a run's start), and what the trace found lies on the loaded bytes.
// Input: A, X, Y, SP, P, PC (two bytes, low first), the port's direction
// and data, a flag byte (bit 0: an --entry from the next two bytes), the
// load address (two bytes, low first), then the memory from there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "emulation/c64_machine.h"
#include "emulation/run_report.h"
#include "emulation/start_state.h"
#include "emulation/trace_run.h"
#include "listing/run_options.h"
#include "fuzz_check.h"

using korpel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel::emulation;
    if (size < 15) return 0;
    korpel::program::StartState state;
    state.a = data[0], state.x = data[1], state.y = data[2], state.sp = data[3], state.p = data[4];
    state.pc = static_cast<std::uint16_t>(data[5] | data[6] << 8);
    state.portDirection = data[7], state.portData = data[8];
    std::optional<std::uint16_t> entry;
    if (data[9] & 1) entry = static_cast<std::uint16_t>(data[10] | data[11] << 8);
    const std::uint16_t load = static_cast<std::uint16_t>(data[12] | data[13] << 8);
    const std::span<const std::uint8_t> body(data + 14, std::min<std::size_t>(size - 14, 0x10000u - load));

    korpel::program::ProgramImage image;
    image.FileName = "fuzz.vsf";
    image.LoadAddress = load;
    image.Body = std::vector<std::uint8_t>(body.begin(), body.end());
    image.Facts.startState = state;
    std::string why;
    Check(korpel::listing::RunEntry(image, entry, why) == (entry ? *entry : state.pc));

    static C64Machine* machine = new C64Machine();
    ResumeFrom(*machine, load, body, state, entry);
    MachineSetup setup;
    setup.cycleBudget = 200'000;
    const StopInfo stop = machine->Continue(setup);
    Check(stop.kind != StopKind::None);
    Check(machine->Cycles() < setup.cycleBudget + 64);
    Check(!RunReport(*machine, stop, setup).empty());

    const TraceFindings found = TraceRun(load, body, entry ? *entry : state.pc, 100'000, &state);
    const std::uint32_t end = load + static_cast<std::uint32_t>(body.size());
    for (const std::uint16_t a : found.executed) Check(a >= load && a < end);
    for (const auto& [first, last] : found.data) Check(first >= load && first <= last && last < end);
    return 0;
}
