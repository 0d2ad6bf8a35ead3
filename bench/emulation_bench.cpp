// The 6510 and C64 model: emulated cycles per second on a CPU-heavy loop,
// and --unpack of a packed program of about 20 KB beside the time of the
// plain listing of the same file. The packed program is made by ACME with
// the LZ packer of the tests as the benchmark starts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "../tests/engine/emulation/acme_build.h"
#include "c64/comment_source.h"
#include "c64/device_comments.h"
#include "emulation/c64_machine.h"
#include "emulation/unpack.h"
#include "listing/write_listing.h"
#include "packers.h"
#include "program/program_image.h"
#include "random_program.h"

namespace korpel {
namespace {

// LDA/ADC/STA/ROL/EOR over a page, INC and JMP around it: no self-jump,
// interrupts on (the KERNAL's 60 Hz timer is delivered).
const test::Bytes kLoop = {
    0xA2, 0x00,              // $1000 LDX #0
    0xBD, 0x00, 0x20,        // $1002 LDA $2000,X
    0x69, 0x13,              //       ADC #$13
    0x9D, 0x00, 0x20,        //       STA $2000,X
    0x2A,                    //       ROL
    0x45, 0x40,              //       EOR $40
    0x85, 0x40,              //       STA $40
    0xE8,                    //       INX
    0xD0, 0xF0,              //       BNE $1002
    0xE6, 0x41,              //       INC $41
    0x4C, 0x00, 0x10,        //       JMP $1000
};

void BM_CpuLoop(benchmark::State& state) {
    auto machine = std::make_unique<emulation::C64Machine>();
    emulation::MachineSetup setup;
    setup.cycleBudget = 100'000'000;
    setup.wallTime = std::chrono::milliseconds(60'000);
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        machine->Reset();
        machine->Load(0x1000, kLoop);
        machine->Run(0x1000, setup);
        cycles += machine->Cycles();
    }
    state.counters["cycles_per_second"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CpuLoop)->Unit(benchmark::kMillisecond);

struct PackedProgram {
    test::Bytes original, packed;
};

// The original: a BASIC line, code that ends at once, then 19 KB of random
// bytes and 10 KB of text, to $7C00; LZ-packed to about 20 KB.
const std::optional<PackedProgram>& Packed() {
    static const std::optional<PackedProgram> packed = []() -> std::optional<PackedProgram> {
        if (!test::AcmeInstalled()) return std::nullopt;
        test::Bytes body = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0x4C, 0x0D, 0x08};
        const test::Bytes random = bench::RandomBody(19 * 1024);
        body.insert(body.end(), random.begin(), random.end());
        const std::string text = "SIXTEEN CHARS.. ";
        while (body.size() < 29 * 1024) body.insert(body.end(), text.begin(), text.end());
        test::TempDir dir;
        dir.Write("payload.lz", test::LzPack(body));
        const auto file = test::AssemblePacker(dir, "lz_packer.s",
                                               "-DENTRY=2061 -DDATA_AT=32768 -DLENGTH=" + std::to_string(body.size()));
        if (!file) return std::nullopt;
        PackedProgram p;
        p.original = {0x01, 0x08};
        p.original.insert(p.original.end(), body.begin(), body.end());
        p.packed = *file;
        return p;
    }();
    return packed;
}

void BM_Unpack20K(benchmark::State& state) {
    if (!Packed()) {
        state.SkipWithError("acme is not installed");
        return;
    }
    const test::Bytes body(Packed()->packed.begin() + 2, Packed()->packed.end());
    for (auto _ : state) {
        const emulation::UnpackResult result = emulation::Unpack(0x0801, body, {});
        if (result.ProgramFileBytes() != Packed()->original) {
            std::fprintf(stderr, "%s | %s | %zu\n", result.error.c_str(), result.HeaderLine().c_str(), result.body.size());
            state.SkipWithError("unpacked wrong");
            break;
        }
        benchmark::DoNotOptimize(result.cycles);
    }
    state.counters["packed_bytes"] = static_cast<double>(Packed()->packed.size());
    state.counters["unpacked_bytes"] = static_cast<double>(Packed()->original.size());
}
BENCHMARK(BM_Unpack20K)->Unit(benchmark::kMillisecond);

void BM_PlainListing20K(benchmark::State& state) {
    if (!Packed()) {
        state.SkipWithError("acme is not installed");
        return;
    }
    const program::ProgramImage image =
        test::ImageOf(0x0801, test::Bytes(Packed()->packed.begin() + 2, Packed()->packed.end()), "packed.prg");
    const c64::CommentSource comments(c64::LookupDeviceComment);
    for (auto _ : state) {
        bench::CountingSink sink;
        listing::WriteListing(image, listing::ListingOptions(), comments, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_PlainListing20K)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korpel

BENCHMARK_MAIN();
