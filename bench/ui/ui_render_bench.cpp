// The main window's rendering, as a person sees it: from File > Open... (the
// program loaded, the listing written to the working file and read back into
// the view) to the view drawn, and the same for an option toggled. Random
// bodies with every column and comments on; runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <QListWidget>

#include "bench_window.h"
#include "listing_navigation.h"
#include "references_panel.h"
#include "offscreen_main.h"
#include "text/address_text.h"

namespace {

using namespace korpel::classlib;
using namespace korpel::ui;

using korpel::bench::Window;

void BM_OpenProgram(benchmark::State& state) {
    Window window;
    const std::string path = window.WriteProgram(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) window.Open(path);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_OpenProgram)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// File > Open... of a project of 20,000 statements over a 60 KiB program,
// against the same program opened and analysed without it.
constexpr std::size_t kProjectBody = 0xF000;

void BM_OpenAnalysedProgram(benchmark::State& state) {
    Window window;
    const std::string path = window.WriteProgram(kProjectBody);
    window.Toggle(Form1->AnalyzeCode1);
    for (auto _ : state) window.Open(path);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_OpenAnalysedProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenProject(benchmark::State& state) {
    Window window;
    const std::string project =
        window.WriteProject(window.WriteProgram(kProjectBody), kProjectBody, static_cast<int>(state.range(0)));
    for (auto _ : state) window.Open(project);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_OpenProject)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToggleShowAddresses(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) window.Toggle(Form1->ShowAddresses1);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_ToggleShowAddresses)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Search menu's commands on a listing of about 640,000 lines (a 1 MiB
// body), each with the view drawn afterwards.
constexpr std::size_t kLargeBody = 1 << 20;

std::string Hex4(int address) { return korpel::text::FormatAddress(static_cast<unsigned>(address)); }

ListingNavigator& Navigator() { return Form1->Navigation1->Navigator(); }

void PutCursorOn(std::int64_t line) {
    Form1->RichEdit1->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(line));
}

// A line whose operand names an address inside the body, and that address.
const korpel::listing::ListedItem* SomeFollowableItem() {
    const korpel::listing::ListingMap& map = Navigator().Map();
    for (const korpel::listing::ListedItem& item : map.Items())
        if (item.target >= 0 && map.OffsetOfAddress(item.target) && item.line > 300000) return &item;
    return nullptr;
}

void BM_FindNext(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    // A common text, found again and again, and one the listing lacks, which
    // is read from end to end every time.
    const char* text = state.range(0) ? "jmp ($" : "no such text";
    PutCursorOn(0);
    for (auto _ : state) {
        Navigator().Find(text, true, false);
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_FindNext)->ArgName("found")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GoToAddress(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    // Addresses across the body, each a fresh part of the listing.
    int address = 0x1000;
    for (auto _ : state) {
        Navigator().GoToAddress(Hex4(address));
        address += 0x0777;
        if (state.range(0)) Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_GoToAddress)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FollowAndBack(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    const korpel::listing::ListedItem* item = SomeFollowableItem();
    if (!item) {
        state.SkipWithError("no operand inside the body");
        return;
    }
    PutCursorOn(item->line);
    Window::Shown();
    for (auto _ : state) {
        Navigator().Follow();
        if (state.range(0)) Window::Shown();
        Navigator().Back();
        if (state.range(0)) Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_FollowAndBack)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the cursor put on a line by hand, between line 1000 and
// `line`, and the view drawn there, with colours on or off.
void BM_JumpAndDraw(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    if (!state.range(1)) window.Toggle(Form1->Navigation1->SyntaxColours1);
    bool deep = false;
    for (auto _ : state) {
        PutCursorOn(deep ? state.range(0) : 1000);
        deep = !deep;
        Window::Shown();
    }
}
BENCHMARK(BM_JumpAndDraw)
    ->ArgNames({"line", "colours"})
    ->Args({2000, 1})
    ->Args({600000, 1})
    ->Args({600000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// Syntax Colours switched on over a listing of about 640,000 lines with the
// view at its top, its middle or its end (0, 1, 2), and the view drawn: only
// the lines on the screen are to be styled, wherever it stands. Each round
// switches the colours off first, which costs next to nothing.
void BM_ColoursOnWhereTheViewStands(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    const long lines = window.Lines();
    PutCursorOn(state.range(0) == 0 ? 0 : state.range(0) == 1 ? lines / 2 : lines - 1);
    Window::Shown();
    TMenuItem* colours = Form1->Navigation1->SyntaxColours1;
    for (auto _ : state) {
        window.Toggle(colours);
        window.Toggle(colours);
    }
    if (!colours->Checked()) state.SkipWithError("the colours ended off");
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ColoursOnWhereTheViewStands)
    ->ArgName("place")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FindReferences(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(kLargeBody));
    const korpel::listing::ListedItem* item = SomeFollowableItem();
    if (!item) {
        state.SkipWithError("no operand inside the body");
        return;
    }
    Navigator().GoToAddress(Hex4(item->target));
    std::size_t found = 0;
    for (auto _ : state) {
        Form1->Navigation1->FindReferencesClick();
        QApplication::processEvents();
        found = static_cast<std::size_t>(Form1->Navigation1->References().List()->count());
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
    state.counters["references"] = static_cast<double>(found);
}
BENCHMARK(BM_FindReferences)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return korpel::bench::RunOffscreenBenchmarks(argc, argv); }
