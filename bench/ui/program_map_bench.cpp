// The program map's repaint beside the listing of a 1 MiB body: what each
// scroll of the view costs (the rows built once, the view's place looked
// up, the strip painted), on Qt's offscreen platform.

#include <benchmark/benchmark.h>


#include <QImage>
#include <QPainter>
#include <Qsci/qsciscintilla.h>

#include "listing/listing_map.h"
#include "program/listing_sink.h"
#include "listing/write_listing.h"
#include "program_map_strip.h"
#include "random_program.h"
#include "offscreen_main.h"

namespace {

using namespace korpel;

// With state.range(0) the strip's height changes before each repaint, so
// the rows are built again as well: a resized window.
void BM_ProgramMapRepaint1MiB(benchmark::State& state) {
    const program::ProgramImage image = bench::RandomImage(1 << 20, 0x0801);
    // The plain listing: an item for every instruction, the most a map holds.
    const listing::ListingOptions options;
    listing::ListingMap map;
    bench::CountingSink sink;
    listing::WriteListing(image, options, {}, sink, &map);

    QsciScintilla view;
    view.resize(800, 1000);
    ui::ProgramMapStrip strip(view);
    strip.SetShown(true);
    strip.resize(ui::ProgramMapStrip::kWidth, 1000);
    strip.SetListing(&map, {{100, 5000}});
    QImage target(strip.size(), QImage::Format_RGB32);
    int height = 1000;
    for (auto _ : state) {
        if (state.range(0)) {
            height = height == 1000 ? 999 : 1000;
            strip.resize(ui::ProgramMapStrip::kWidth, height);
        }
        QPainter painter(&target);
        strip.PaintOn(painter);
    }
    state.counters["items"] = static_cast<double>(map.Items().size());
}
BENCHMARK(BM_ProgramMapRepaint1MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return korpel::bench::RunOffscreenBenchmarks(argc, argv); }
