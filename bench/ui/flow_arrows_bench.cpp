// View > Flow Arrows beside the listing of a 1 MiB body: what a repaint
// costs as the view scrolls (the arrows with an end on screen found and
// nested, the margin painted), and finding the arrows once per listing, on
// Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <Qsci/qsciscintilla.h>

#include "flow_arrows_margin.h"
#include "listing/flow_arrows.h"
#include "listing/listing_map.h"
#include "listing/write_listing.h"
#include "offscreen_main.h"
#include "program/listing_sink.h"
#include "random_program.h"

namespace {

using namespace korpel;

// The plain listing of a random 1 MiB body: an item for every instruction,
// branches and jumps all over it.
struct Listing {
    program::ProgramImage image = bench::RandomImage(1 << 20, 0x0801);
    listing::ListingMap map;
    std::string text;
    Listing() {
        program::StringSink sink;
        listing::WriteListing(image, listing::ListingOptions{}, {}, sink, &map);
        text = std::move(sink.text);
    }
};

const Listing& OneMiB() {
    static const Listing listing;
    return listing;
}

void BM_FlowArrowsRepaint1MiB(benchmark::State& state) {
    const Listing& listing = OneMiB();
    QsciScintilla view;
    view.resize(800, 1000);
    view.setText(QString::fromLatin1(listing.text.data(), static_cast<qsizetype>(listing.text.size())));
    ui::FlowArrowsMargin margin(view);
    margin.SetShown(true);
    margin.resize(ui::FlowArrowsMargin::kWidth, 1000);
    margin.SetArrows(std::make_shared<const listing::FlowArrows>(listing.map, *listing.image.Body));
    QImage target(margin.size(), QImage::Format_RGB32);
    const long lines = view.lines();
    long first = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        // A page on, through the whole listing.
        first = (first + 61) % lines;
        view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first));
        QPainter painter(&target);
        margin.PaintOn(painter);
        shown += margin.OnScreen().size();
    }
    state.counters["arrows on screen"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FlowArrowsRepaint1MiB)->Unit(benchmark::kMicrosecond);

void BM_FlowArrowsFound1MiB(benchmark::State& state) {
    const Listing& listing = OneMiB();
    for (auto _ : state) {
        const listing::FlowArrows arrows(listing.map, *listing.image.Body);
        benchmark::DoNotOptimize(arrows.Size());
        state.counters["arrows"] = static_cast<double>(arrows.Size());
    }
}
BENCHMARK(BM_FlowArrowsFound1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korpel::bench::RunOffscreenBenchmarks(argc, argv); }
