// The analysed listing against the plain one on the same 64 KiB random body
// (every byte value, so every rule gets work), and the analysis's score on
// programs built with cc65, reported as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "c64/device_comments.h"
#include "cpu/instruction_set.h"
#include "listing/json_listing.h"
#include "listing/program_source.h"
#include "listing/write_listing.h"
#include "source/dialects.h"
#include "program/program_image.h"
#include "cc65_samples.h"
#include "program_images.h"
#include "random_program.h"
#include "temp_dir.h"

namespace {

using namespace korpel;

using bench::CountingSink;
using bench::RandomImage;

// A body that is code throughout: documented instructions one after the
// other, their operands random, so tracing reaches far and the listing is
// mostly instruction lines with labels.
program::ProgramImage CodeImage(std::size_t bodyLength, int load) {
    program::ProgramImage image = RandomImage(bodyLength, load);
    std::vector<std::uint8_t>& body = *image.Body;
    const test::Bytes noise = test::RandomBytes(bodyLength, 99);
    std::size_t o = 0;
    for (std::size_t i = 0; o < bodyLength; ++i) {
        const cpu::InstructionRecord& record = cpu::InstructionTable[noise[i % bodyLength] % cpu::kInstructionCount];
        body[o++] = static_cast<std::uint8_t>(record.opcode);
        for (int k = 0; k < cpu::OperandLengthTable[record.mode] && o < bodyLength; ++k) body[o++] = noise[(i * 7 + k) % bodyLength];
    }
    return image;
}

// Arguments: analyse (0 or 1), load address, body (0 random bytes, 1 code).
// At $0000 all 64 KiB are one address space; at $0801 the last 2 KiB lie
// past $FFFF.
void BM_Listing64K(benchmark::State& state) {
    const int load = static_cast<int>(state.range(1));
    const program::ProgramImage image = state.range(2) ? CodeImage(64 << 10, load) : RandomImage(64 << 10, load);
    listing::ListingOptions options{1, 1};
    options.Analyze = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (64 << 10));
}
BENCHMARK(BM_Listing64K)
    ->ArgNames({"analyze", "load", "code"})
    ->Args({0, 0, 0})->Args({1, 0, 0})
    ->Args({0, 0x0801, 0})->Args({1, 0x0801, 0})
    ->Args({0, 0x0801, 1})->Args({1, 0x0801, 1})
    ->Unit(benchmark::kMillisecond);

// Show References on the analysed listing of a 64 KiB body against the same
// listing without (the aim: at most 10% more). Arguments: references (0 or
// 1), body (0 random bytes at $0000, 1 code at $0801, 2 code at $0000 that a
// hint makes code throughout: an instruction and a label every few bytes).
void BM_References64K(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(1));
    const int load = shape == 1 ? 0x0801 : 0x0000;
    const program::ProgramImage image = shape == 0 ? RandomImage(64 << 10, load) : CodeImage(64 << 10, load);
    listing::ListingOptions options{1, 1};
    options.Analyze = 1;
    options.ShowReferences = static_cast<int>(state.range(0));
    if (shape == 2) options.Marks = {{analysis::MarkKind::Code, {0x0000, 0xFFFF}}};
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_References64K)
    ->ArgNames({"references", "body"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({0, 2})->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

// korpel-list --json's work on the same bodies: the analysed listing's walk
// with every line made data and written as JSON as it comes.
void BM_Json64K(benchmark::State& state) {
    const program::ProgramImage image = state.range(0) ? CodeImage(64 << 10, 0x0801) : RandomImage(64 << 10, 0x0801);
    const listing::ListingOptions options{1, 1, 1};
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListingJson(image, options, c64::LookupDeviceComment, "prg", sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (64 << 10));
}
BENCHMARK(BM_Json64K)->ArgName("code")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Many entry hints against a program that is nearly all BASIC: lines of
// PRINT from $0801 for 61 KiB, then a little code below $FFFF. Arguments: the number
// of hints, all into the code (0: none). The time should not grow with the
// hints beyond what tracing them takes.
void BM_EntryHintsOverBasic(benchmark::State& state) {
    constexpr int kLoad = 0x0801;
    std::vector<std::uint8_t> body;
    int line = 0;
    while (body.size() < (61u << 10)) {
        // Link, line number, PRINT "AAAA...", end of line.
        const std::size_t start = body.size();
        const std::size_t next = kLoad + start + 4 + 2 + 60 + 1 + 1;
        body.insert(body.end(), {static_cast<std::uint8_t>(next & 0xFF), static_cast<std::uint8_t>(next >> 8),
                                 static_cast<std::uint8_t>(line & 0xFF), static_cast<std::uint8_t>(line >> 8), 0x99, 0x22});
        body.insert(body.end(), 60, 'A');
        body.insert(body.end(), {0x22, 0x00});
        line += 10;
    }
    body.insert(body.end(), {0x00, 0x00});
    const int code = kLoad + static_cast<int>(body.size());
    body.insert(body.end(), 512, 0xEA);  // NOPs
    body.push_back(0x60);
    analysis::AnalysisOptions options;
    for (int i = 0; i < state.range(0); ++i) options.entries.push_back(static_cast<std::uint16_t>(code + i % 512));
    std::size_t lines = 0;
    for (auto _ : state) {
        const analysis::AnalysedProgram program = analysis::Analyse(body, kLoad, options);
        lines = static_cast<std::size_t>(std::count_if(program.items.begin(), program.items.end(), [](const analysis::Item& item) {
            return item.kind == analysis::ItemKind::BasicLine;
        }));
    }
    state.counters["basic_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_EntryHintsOverBasic)->ArgName("hints")->Arg(0)->Arg(64000)->Unit(benchmark::kMillisecond);

// The score of the analysis without hints on cc65's samples, with the
// linker's map as the truth; the time is the builds' and does not matter.
void BM_AnalysisScoreCc65(benchmark::State& state) {
    if (!test::HaveCc65()) {
        state.SkipWithError("cl65 or its samples (Debian package cc65) not installed");
        return;
    }
    const char* programs[] = {"hello", "ascii", "sieve", "mandelbrot", "plasma", "fire",
                              "enumdevdir", "gunzip65", "tgidemo", "mousedemo", "nachtm"};
    test::Score total;
    for (auto _ : state) {
        total = {};
        test::TempDir dir;
        for (const char* name : programs) {
            const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, name, "-O");
            if (!built) continue;
            const test::ProgramFile file = test::ReadProgramFile(built->prg);
            if (file.load < 0) continue;
            total += test::ScoreAnalysis(analysis::Analyse(file.body, file.load, {}),
                                         test::TruthFromLinkerMap(test::ReadAll(built->map), file.load, file.body.size()));
        }
    }
    state.counters["code_pct"] = total.CodePercent();
    state.counters["data_pct"] = total.DataPercent();
    state.counters["code_bytes"] = static_cast<double>(total.code);
    state.counters["data_bytes"] = static_cast<double>(total.data);
}
BENCHMARK(BM_AnalysisScoreCc65)->Iterations(1)->Unit(benchmark::kMillisecond);

// Real programs of 20-30 KB built with cc65 as the run starts (the ones
// bench/compare-da65-real.sh sets against da65): cc65's nachtm sample, 27 KB
// of mostly music data, and bench/programs/library_tour.c, 23 KB of mostly
// code. Argument 0 the analysis alone, 1 the analysed listing (analysis
// included), 2 the ACME source (analysis included); the whole process
// adds its start and the writing of the file to these.
const test::ProgramFile& RealProgram(int which) {
    static const std::vector<test::ProgramFile> programs = [] {
        std::vector<test::ProgramFile> built(2);
        if (!test::HaveCc65()) return built;
        static const test::TempDir dir;
        if (const auto nachtm = test::BuildCc65Sample(dir, "nachtm", "-O")) built[0] = test::ReadProgramFile(nachtm->prg);
        const std::string source = dir.File("library_tour.c"), prg = dir.File("library_tour.prg");
        std::filesystem::copy_file(KORPEL_BENCH_PROGRAMS_DIR "/library_tour.c", source);
        const std::string command = "cl65 -t c64 -O -o '" + prg + "' '" + source + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) built[1] = test::ReadProgramFile(prg);
        return built;
    }();
    return programs[static_cast<std::size_t>(which)];
}

void BM_RealProgram(benchmark::State& state) {
    const test::ProgramFile& file = RealProgram(static_cast<int>(state.range(0)));
    if (file.load < 0 || file.body.empty()) {
        state.SkipWithError("cl65 or its samples (Debian package cc65) not installed");
        return;
    }
    program::ProgramImage image;
    image.Body = file.body;
    image.LoadAddress = file.load;
    image.FileName = state.range(0) == 0 ? "nachtm.prg" : "library_tour.prg";
    listing::ListingOptions options{1, 1};
    options.Analyze = 1;
    const source::Dialect& acme = *source::FindDialect("acme");
    for (auto _ : state) {
        if (state.range(1) == 0) {
            benchmark::DoNotOptimize(analysis::Analyse(file.body, file.load, {}).items.size());
        } else if (state.range(1) == 1) {
            CountingSink sink;
            listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
            benchmark::DoNotOptimize(sink.bytes);
        } else {
            CountingSink sink;
            std::string error;
            listing::WriteProgramSource(file.body, file.load, image.FileName, options, true, acme, sink, error);
            benchmark::DoNotOptimize(sink.bytes);
        }
    }
}
BENCHMARK(BM_RealProgram)
    ->ArgNames({"program", "what"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
