// Any program run on the C64 model from any entry, traced, with a bounded
// cycle budget: the run ends with a reason, the report can be written, and
// what the trace found lies where it says. Input: a flag byte (bit 0: an
// instruction jumping to itself waits for interrupts; bit 2: drive 8 holds a
// disk whose file "F" is the body, and the body's first bytes are first
// sent to it as a name, a command and data; bit 3: the body's bytes are
// typed as keys), the entry (2 bytes), then a program file (load address,
// body).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

#include "emulation/c64_machine.h"
#include "emulation/disk_drive.h"
#include "emulation/keyboard.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"
#include "emulation/trace_run.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// A D64 with its BAM at 18/0, the directory at 18/1 holding one PRG "F"
// whose one-sector chain at 17/0 holds up to 254 bytes of `body`.
std::vector<std::uint8_t> DiskWith(std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> d64(174848, 0);
    auto sector = [&](int track, int s) { return &d64[(static_cast<std::size_t>(track - 1) * 21 + static_cast<std::size_t>(s)) * 256]; };
    std::uint8_t* bam = sector(18, 0);  // tracks 1-17 have 21 sectors
    bam[0] = 18;
    bam[1] = 1;
    bam[2] = 0x41;
    for (int i = 0; i < 16; ++i) bam[0x90 + i] = 0xA0;
    std::uint8_t* dir = sector(18, 1);
    dir[1] = 0xFF;
    dir[2] = 0x82;
    dir[3] = 17;
    dir[4] = 0;
    dir[5] = 'F';
    for (int i = 1; i < 16; ++i) dir[5 + i] = 0xA0;
    dir[30] = 1;
    std::uint8_t* file = sector(17, 0);
    const std::size_t n = std::min<std::size_t>(body.size(), 254);
    file[0] = 0;
    file[1] = static_cast<std::uint8_t>(n + 1);
    std::copy_n(body.begin(), n, file + 2);
    return d64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel::emulation;
    if (size < 5) return 0;
    const std::uint16_t entry = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    const std::uint16_t load = static_cast<std::uint16_t>(data[3] | data[4] << 8);
    const std::span<const std::uint8_t> body(data + 5, size - 5);

    static C64Machine* machine = new C64Machine();
    RunInputs inputs;
    if (data[0] & 4) {
        std::string error;
        inputs.drive = DiskDrive::FromImage(DiskWith(body), "fuzz.d64", error);
        Check(inputs.drive != nullptr);
        const std::size_t n = std::min<std::size_t>(body.size(), 40);
        inputs.drive->Open(static_cast<std::uint8_t>(n), body.first(n));
        inputs.drive->Open(15, body.first(n / 2));
        for (std::size_t i = 0; i < n; ++i) inputs.drive->Receive(static_cast<std::uint8_t>(body[i]), body[n - 1 - i]);
        inputs.drive->EndOfData(15);
        std::uint8_t byte;
        bool last = false;
        for (int i = 0; i < 300 && !last; ++i)
            if (!inputs.drive->Send(static_cast<std::uint8_t>(n), byte, last)) break;
        inputs.drive->Close(static_cast<std::uint8_t>(n));
    }
    if (data[0] & 8)
        for (const std::uint8_t c : body.first(std::min<std::size_t>(body.size(), 16)))
            if (KeyFor(c)) inputs.keys.push_back(c);
    MachineSetup setup;
    setup.cycleBudget = 200'000;
    setup.waitOnSelfJump = data[0] & 1;
    setup.trace = data[0] & 2;
    setup.followBasic = data[0] & 16;
    const StopInfo stop = RunProgram(*machine, load, body, entry, setup, &inputs);
    Check(stop.kind != StopKind::None);
    Check(machine->Cycles() < setup.cycleBudget + 64);
    Check(!RunReport(*machine, stop, setup).empty());

    const TraceFindings found = TraceRun(load, body, entry, 100'000, nullptr, &inputs);
    const std::uint32_t end = load + static_cast<std::uint32_t>(body.size());
    for (const std::uint16_t a : found.executed) Check(a >= load && a < end);
    for (const auto& [first, last] : found.data) Check(first >= load && first <= last && last < end);
    return 0;
}
