// The window's work on a program: a mark, a rename and an undo on a 64 KiB
// body (random bytes from $0000 to $FFFF, analysed), each rendering the
// listing again with the cursor kept on its item and the view drawn. Runs on
// Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <cstdlib>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <Qsci/qsciscintilla.h>

#include "application.h"
#include "listing_menu_commands.h"
#include "main.h"
#include "modal_responder.h"
#include "workbench.h"

namespace {

using namespace korpel::classlib;
using namespace korpel::ui;

// Opens the program, names what Rename asks for, answers OK to the rest.
class Answers : public ModalResponder {
public:
    std::string file, name;
    TModalResult AskMessage(const MessageRequest&) override { return mrOk; }
    std::optional<std::string> AskFileName(const FileDialogRequest&) override { return file; }
    std::optional<int> AskChoice(const ListChoiceRequest& request) override { return request.selected; }
    std::optional<std::string> AskText(const InputRequest&) override { return name; }
    void RunModal(TForm& form) override { form.Close(); }
};

class Window {
public:
    Window() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korpel-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        previous_ = SetModalResponder(&answers_);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.string()));
        app_ = std::make_unique<TApplication>(std::vector<std::string>{"korpel"}, (dir_ / "korpel").string());
        app_->Initialize();
        app_->SetTitle("Korpel");
        app_->CreateForm(Form1);
        Form1->Show();
        QApplication::processEvents();

        std::vector<char> bytes(0x10000 + 2);
        std::uint32_t x = 2463534242u;
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes[i] = static_cast<char>(x >> 24);
        }
        bytes[0] = bytes[1] = 0;
        answers_.file = (dir_ / "random.prg").string();
        std::ofstream(answers_.file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Form1->AnalyzeCode1->QtAction()->trigger();
        Form1->Open1->QtAction()->trigger();
        // The cursor in the middle of the listing.
        QsciScintilla* view = Form1->RichEdit1->Editor();
        view->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(view->lines() / 2));
        Shown();
    }
    ~Window() {
        app_.reset();
        ProgramImage.Release();
        ListingFile.reset();
        SetModalResponder(previous_);
        std::filesystem::remove_all(dir_);
    }

    Workbench& Bench() { return *Form1->Workbench1; }
    void Name(std::string name) { answers_.name = std::move(name); }
    static void Shown() { Form1->RichEdit1->Editor()->viewport()->repaint(); }
    static long Lines() { return Form1->RichEdit1->Editor()->lines(); }

private:
    std::filesystem::path dir_;
    Answers answers_;
    ModalResponder* previous_;
    std::unique_ptr<TApplication> app_;
};

using korpel::project::MarkKind;

void BM_Mark(benchmark::State& state) {
    Window window;
    bool text = false;
    for (auto _ : state) {
        // Text and data by turns, so that every mark changes the listing.
        window.Bench().MarkClick((text = !text) ? MarkKind::Text : MarkKind::Data);
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(Window::Lines());
}

void BM_Rename(benchmark::State& state) {
    Window window;
    int n = 0;
    for (auto _ : state) {
        window.Name("name_" + std::to_string(n++ % 2));
        window.Bench().RenameClick();
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(Window::Lines());
}

void BM_Undo(benchmark::State& state) {
    Window window;
    bool text = false;
    for (auto _ : state) {
        state.PauseTiming();
        window.Bench().MarkClick((text = !text) ? MarkKind::Text : MarkKind::Data);
        state.ResumeTiming();
        window.Bench().UndoClick();
        Window::Shown();
    }
    state.counters["lines"] = static_cast<double>(Window::Lines());
}

BENCHMARK(BM_Mark)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Rename)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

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
