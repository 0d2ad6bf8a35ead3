// The main window's rendering, as a person sees it: from File > Open... (the
// program loaded, the listing written to the working file and read back into
// the view) to the view drawn, and the same for an option toggled. Random
// bodies with every column and comments on; runs on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include "application.h"
#include "main.h"
#include "modal_responder.h"
#include "qt_modal_responder.h"

namespace {

using namespace korpel::classlib;
using namespace korpel::ui;

// Chooses the program to open; every other question is answered with OK.
// Progress is Qt's own, as the program shows it.
class Answers : public ModalResponder {
public:
    std::string file;
    TModalResult AskMessage(const MessageRequest&) override { return mrOk; }
    std::optional<std::string> AskFileName(const FileDialogRequest&) override { return file; }
    void RunModal(TForm& form) override { form.Close(); }
    std::unique_ptr<ProgressMonitor> BeginProgress(const ProgressRequest& request) override {
        return QtModalResponder().BeginProgress(request);
    }
};

// The program, installed in a directory of its own, with its window shown.
class Window {
public:
    Window() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korpel-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        previous_ = SetModalResponder(&answers_);
        app_ = std::make_unique<TApplication>(std::vector<std::string>{"korpel"}, (dir_ / "korpel").string());
        app_->Initialize();
        app_->SetTitle("Korpel");
        app_->CreateForm(Form1);
        Form1->Show();
        QApplication::processEvents();
    }
    ~Window() {
        app_.reset();
        ProgramImage.Release();
        ListingFile.reset();
        SetModalResponder(previous_);
        std::filesystem::remove_all(dir_);
    }

    std::string WriteProgram(std::size_t bodyLength) const {
        std::vector<char> bytes(bodyLength + 2);
        bytes[0] = 0x01;
        bytes[1] = 0x08;
        std::uint32_t x = 2463534242u;
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes[i] = static_cast<char>(x >> 24);
        }
        const std::string path = (dir_ / ("random-" + std::to_string(bodyLength) + ".prg")).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    void Open(const std::string& path) {
        answers_.file = path;
        Form1->Open1->QtAction()->trigger();
        Shown();
    }

    void Toggle(TMenuItem* item) {
        item->QtAction()->trigger();
        Shown();
    }

    long Lines() const { return Form1->RichEdit1->Editor()->lines(); }

private:
    // Draws the visible part of the view now, as the screen would.
    static void Shown() { Form1->RichEdit1->Editor()->viewport()->repaint(); }

    std::filesystem::path dir_;
    Answers answers_;
    ModalResponder* previous_;
    std::unique_ptr<TApplication> app_;
};

void BM_OpenProgram(benchmark::State& state) {
    Window window;
    const std::string path = window.WriteProgram(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) window.Open(path);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_OpenProgram)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToggleShowAddresses(benchmark::State& state) {
    Window window;
    window.Open(window.WriteProgram(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) window.Toggle(Form1->ShowAddresses1);
    state.counters["lines"] = static_cast<double>(window.Lines());
}
BENCHMARK(BM_ToggleShowAddresses)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Measured without a display, the same on every machine.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
