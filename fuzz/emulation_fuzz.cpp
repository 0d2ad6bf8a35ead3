// Any program run on the C64 model from any entry, traced, with a bounded
// cycle budget: the run ends with a reason, the report can be written, and
// what the trace found lies where it says. Input: a flag byte (bit 0: an
// instruction jumping to itself waits for interrupts), the entry (2 bytes),
// then a program file (load address, body).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "emulation/c64_machine.h"
#include "emulation/run_report.h"
#include "emulation/trace_run.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel::emulation;
    if (size < 5) return 0;
    const std::uint16_t entry = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    const std::uint16_t load = static_cast<std::uint16_t>(data[3] | data[4] << 8);
    const std::span<const std::uint8_t> body(data + 5, size - 5);

    static C64Machine* machine = new C64Machine();
    MachineSetup setup;
    setup.cycleBudget = 200'000;
    setup.waitOnSelfJump = data[0] & 1;
    setup.trace = data[0] & 2;
    const StopInfo stop = RunProgram(*machine, load, body, entry, setup);
    Check(stop.kind != StopKind::None);
    Check(machine->Cycles() < setup.cycleBudget + 64);
    Check(!RunReport(*machine, stop, setup).empty());

    const TraceFindings found = TraceRun(load, body, entry, 100'000);
    const std::uint32_t end = load + static_cast<std::uint32_t>(body.size());
    for (const std::uint16_t a : found.executed) Check(a >= load && a < end);
    for (const auto& [first, last] : found.data) Check(first >= load && first <= last && last < end);
    return 0;
}
