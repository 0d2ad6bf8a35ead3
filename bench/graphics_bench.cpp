// Pictures of memory: 256 sprites, a full bitmap with its colours, a screen
// with a program charset, and the PNG of a sheet; random bytes, the same on
// every run. The program map's rows for a 1 MiB listing.

#include <benchmark/benchmark.h>

#include "graphics/memory_picture.h"
#include "graphics/png_file.h"
#include "graphics/program_strip.h"
#include "listing/listing_map.h"
#include "program/listing_sink.h"
#include "listing/write_listing.h"
#include "random_program.h"

namespace {

using namespace korpel;
using namespace korpel::graphics;

const test::Bytes& Memory() {
    static const test::Bytes bytes = bench::RandomBody(0xC000);
    return bytes;
}

void Draw(benchmark::State& state, PictureRequest request) {
    const MemoryView memory{0x0800, Memory()};
    for (auto _ : state) {
        IndexedPicture picture = DrawPicture(memory, request);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}

void BM_Sprites256(benchmark::State& state) {
    PictureRequest request;
    request.mode = state.range(0) ? PictureMode::SpritesMc : PictureMode::Sprites;
    request.from = 0x2000;
    request.count = 256;
    request.columns = 16;
    Draw(state, request);
}
BENCHMARK(BM_Sprites256)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Bitmap(benchmark::State& state) {
    PictureRequest request;
    request.mode = state.range(0) ? PictureMode::BitmapMc : PictureMode::Bitmap;
    request.from = 0x2000;
    request.screenMemory = 0x4000;
    request.colourMemory = 0x4400;
    Draw(state, request);
}
BENCHMARK(BM_Bitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Screen(benchmark::State& state) {
    PictureRequest request;
    request.mode = PictureMode::Screen;
    request.from = 0x0800;
    request.charset = 0x3000;
    request.colourMemory = 0x0C00;
    Draw(state, request);
}
BENCHMARK(BM_Screen)->Unit(benchmark::kMicrosecond);

// 256 sprites as a PNG, each pixel 2 x 2.
void BM_SpriteSheetPng(benchmark::State& state) {
    PictureRequest request;
    request.from = 0x2000;
    request.count = 256;
    request.columns = 16;
    const IndexedPicture picture = DrawPicture({0x0800, Memory()}, request);
    std::string png, error;
    for (auto _ : state) {
        EncodePng(picture, 2, png, error);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_SpriteSheetPng)->Unit(benchmark::kMillisecond);

// The map's rows for the listing of a 1 MiB body, 1,000 rows high:
// what the strip builds when the listing or its height changes.
void BM_ProgramStrip1MiB(benchmark::State& state) {
    const program::ProgramImage image = bench::RandomImage(1 << 20, 0x0801);
    // The plain listing: an item for every instruction, the most a map holds.
    const listing::ListingOptions options;
    listing::ListingMap map;
    bench::CountingSink sink;
    listing::WriteListing(image, options, {}, sink, &map);
    for (auto _ : state) {
        std::vector<StripRow> rows = ProgramStrip(map, 1000, {{100, 5000}});
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["items"] = static_cast<double>(map.Items().size());
}
BENCHMARK(BM_ProgramStrip1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
