// The window's work on a program: a mark, a rename and an undo on a 64 KiB
// body (random bytes from $0000 to $FFFF, analysed), each rendering the
// listing again with the cursor kept on its item and the view drawn. Runs on
// Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_window.h"
#include "workbench.h"
#include "offscreen_main.h"

namespace {

using korpel::bench::Window;
using korpel::ui::Form1;
using korpel::ui::Workbench;

// The analysed listing of the random body, the cursor in its middle.
void OpenInTheMiddle(Window& window) {
    Form1->AnalyzeCode1->QtAction()->trigger();
    window.Open(window.WriteProgram(0x10000, 0x0000));
    QsciScintilla* view = Form1->RichEdit1->Editor();
    view->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(view->lines() / 2));
    Window::Shown();
}

Workbench& Bench() { return *Form1->Workbench1; }

using korpel::analysis::MarkKind;

void BM_Mark(benchmark::State& state) {
    Window window;
    OpenInTheMiddle(window);
    bool text = false;
    for (auto _ : state) {
        // Text and data by turns, so that every mark changes the listing.
        Bench().MarkClick((text = !text) ? MarkKind::Text : MarkKind::Data);
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}

void BM_Rename(benchmark::State& state) {
    Window window;
    OpenInTheMiddle(window);
    int n = 0;
    for (auto _ : state) {
        window.Name("name_" + std::to_string(n++ % 2));
        Bench().RenameClick();
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}

void BM_Undo(benchmark::State& state) {
    Window window;
    OpenInTheMiddle(window);
    bool text = false;
    for (auto _ : state) {
        state.PauseTiming();
        Bench().MarkClick((text = !text) ? MarkKind::Text : MarkKind::Data);
        state.ResumeTiming();
        Bench().UndoClick();
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(window.Lines());
}

BENCHMARK(BM_Mark)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rename)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return korpel::bench::RunOffscreenBenchmarks(argc, argv); }
