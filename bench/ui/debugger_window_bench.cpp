// The Run menu in the window: Continue to a breakpoint about 10 million
// cycles away, the machine run in slices from the event loop; and single
// steps with the Registers, Memory, Stack and Screen panels shown, each
// step refreshing them and drawing the view. Runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <fstream>
#include <string>

#include "bench_window.h"
#include "debugger.h"
#include "offscreen_main.h"
#include "workbench.h"

namespace {

using korpel::bench::Window;
using korpel::ui::Form1;

// At $C000: SEI, then 30 times 256 times a count-down of X, then a JMP to
// itself at $C013, the breakpoint (about 9.9 million cycles away).
const std::vector<unsigned char> kLoops = {0x00, 0xC0, 0x78, 0xA9, 0x1E, 0x85, 0xFB, 0xA0, 0x00, 0xA2, 0x00,
                                           0xCA, 0xD0, 0xFD, 0x88, 0xD0, 0xF8, 0xC6, 0xFB, 0xD0, 0xF2, 0x4C,
                                           0x13, 0xC0};

korpel::ui::Debugger& Debug() { return *Form1->Debugger1; }

void OpenLoops(Window& window) {
    const std::string path = std::filesystem::temp_directory_path() / "korpel-bench-loops.prg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kLoops.data()), kLoops.size());
    window.Open(path);
    std::filesystem::remove(path);
}

void BM_ContinueToBreakpoint(benchmark::State& state) {
    Window window;
    OpenLoops(window);
    Form1->Workbench1->SetDebugStops({0xC013}, {});
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        Debug().StopClick();
        Debug().ContinueClick();
        while (Debug().Running()) QApplication::processEvents();
        cycles = Debug().Session()->Machine().Cycles();
    }
    if (Debug().Session()->Machine().Cpu().regs.pc != 0xC013) state.SkipWithError("the run did not reach the breakpoint");
    state.counters["cycles"] = static_cast<double>(cycles);
}

void BM_StepWithThePanelsShown(benchmark::State& state) {
    Window window;
    OpenLoops(window);
    for (korpel::classlib::TMenuItem* item :
         {Debug().RegistersView1, Debug().MemoryView1, Debug().StackView1, Debug().ScreenView1})
        if (!item->Checked()) window.Toggle(item);
    Debug().StepIntoClick();
    for (auto _ : state) {
        Debug().StepIntoClick();
        QApplication::processEvents();  // the panels and the view drawn
        Window::Shown();
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ContinueToBreakpoint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepWithThePanelsShown)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return korpel::bench::RunOffscreenBenchmarks(argc, argv); }
