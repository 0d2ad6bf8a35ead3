// Listing throughput of the engine: random bodies (every byte value, so
// every kind of item) with all columns and comments on.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "c64/device_comments.h"
#include "listing/listing_map.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "random_program.h"

namespace {

using namespace korpel;

using bench::CountingSink;
using bench::RandomImage;

void BM_ListingToMemory(benchmark::State& state) {
    const program::ProgramImage image = RandomImage(static_cast<std::size_t>(state.range(0)), 0x0801);
    const c64::CommentSource comments = c64::LookupDeviceComment;
    std::size_t text = 0;
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListing(image, listing::ListingOptions{1, 1}, comments, sink);
        text = sink.bytes;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["listing_MiB"] = static_cast<double>(text) / (1 << 20);
}
BENCHMARK(BM_ListingToMemory)->Arg(64 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The same with the map of the items recorded, as the window asks for it.
void BM_ListingToMemoryWithMap(benchmark::State& state) {
    const program::ProgramImage image = RandomImage(static_cast<std::size_t>(state.range(0)), 0x0801);
    const c64::CommentSource comments = c64::LookupDeviceComment;
    listing::ListingMap map;
    for (auto _ : state) {
        CountingSink sink;
        listing::WriteListing(image, listing::ListingOptions{1, 1}, comments, sink, &map);
        benchmark::DoNotOptimize(map.Items().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["items"] = static_cast<double>(map.Items().size());
}
BENCHMARK(BM_ListingToMemoryWithMap)->Arg(64 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The same through stdio into a file, as the windows and korpel-list write it.
void BM_ListingToFile(benchmark::State& state) {
    const program::ProgramImage image = RandomImage(static_cast<std::size_t>(state.range(0)), 0x0801);
    const c64::CommentSource comments = c64::LookupDeviceComment;
    char path[] = "/tmp/korpel-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot create a scratch file");
        return;
    }
    ::close(fd);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path, "w+");
        program::FileSink sink(file);
        listing::WriteListing(image, listing::ListingOptions{1, 1}, comments, sink);
        sink.Finish();
        std::fclose(file);
    }
    ::unlink(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ListingToFile)->Arg(64 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
