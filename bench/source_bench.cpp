// Source export against the plain listing: a 64 KiB random body (every byte
// value, so every kind of item), analysis included, in each dialect; and the
// listing as an HTML page.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "c64/device_comments.h"
#include "source/dialects.h"
#include "analysis/analysed_program.h"
#include "web/html_listing.h"
#include "listing/program_source.h"
#include "source/source_writer.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "random_program.h"

namespace {

using namespace korpel;

constexpr std::size_t kBody = 64 << 10;

// At $0000 the whole 64 KiB has addresses of its own, so every dialect,
// ACME too, can write it.
std::vector<std::uint8_t> RandomBody() { return bench::RandomBody(kBody); }

using bench::CountingSink;

// The reference: the specified listing of the same body, every column and
// comments on.
void BM_PlainListing(benchmark::State& state) {
    const program::ProgramImage image = bench::RandomImage(kBody, 0x0000);
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListing(image, listing::ListingOptions{1, 1}, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBody));
}
BENCHMARK(BM_PlainListing)->Unit(benchmark::kMillisecond);

// Analysis and source, as korpel-list --syntax runs them; range(0) picks the
// dialect, range(1) the undocumented opcodes.
void BM_Source(benchmark::State& state) {
    const source::Dialect& dialect = *source::Dialects()[static_cast<std::size_t>(state.range(0))];
    const std::vector<std::uint8_t> body = RandomBody();
    listing::ListingOptions options;
    options.Undocumented = static_cast<int>(state.range(1));
    state.SetLabel(std::string(dialect.name) + (options.Undocumented ? " --cpu 6510" : ""));
    for (auto _ : state) {
        CountingSink sink;
        std::string error;
        if (!listing::WriteProgramSource(body, 0x0000, "random.prg", options, true, dialect, sink, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBody));
}
BENCHMARK(BM_Source)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

// The two parts apart: the analysis alone, range(0) the undocumented
// opcodes, and the writer alone on its result, range(0) the dialect.
void BM_AnalysisAlone(benchmark::State& state) {
    const std::vector<std::uint8_t> body = RandomBody();
    analysis::AnalysisOptions options;
    options.undocumented = state.range(0) != 0;
    for (auto _ : state) {
        const analysis::AnalysedProgram program = analysis::Analyse(body, 0x0000, options);
        benchmark::DoNotOptimize(program.items.size());
    }
}
BENCHMARK(BM_AnalysisAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriterAlone(benchmark::State& state) {
    const source::Dialect& dialect = *source::Dialects()[static_cast<std::size_t>(state.range(0))];
    const std::vector<std::uint8_t> body = RandomBody();
    const analysis::AnalysedProgram program = analysis::Analyse(body, 0x0000, {});
    state.SetLabel(std::string(dialect.name));
    state.counters["items"] = static_cast<double>(program.items.size());
    for (auto _ : state) {
        CountingSink sink;
        std::string error;
        source::WriteSource(program, body, dialect, {}, sink, error);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_WriterAlone)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The listing as an HTML page, as korpel-list --html writes it: range(0) 0
// the plain listing, 1 the analysed one (the analysis included), every
// column and comments on.
void BM_HtmlListing(benchmark::State& state) {
    const program::ProgramImage image = bench::RandomImage(kBody, 0x0000);
    listing::ListingOptions options{1, 1};
    options.Analyze = static_cast<int>(state.range(0));
    state.SetLabel(options.Analyze ? "analysed" : "plain");
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        web::WriteHtmlListing(image, options, c64::LookupDeviceComment, sink);
        bytes = sink.bytes;
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBody));
}
BENCHMARK(BM_HtmlListing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
