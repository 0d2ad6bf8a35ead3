#pragma once

// The program as the window benchmarks run it: installed in a directory of
// its own, its settings there too, its window shown on Qt's offscreen
// platform, every question answered without a person.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <Qsci/qsciscintilla.h>

#include "application.h"
#include "main_window.h"
#include "modal_responder.h"
#include "qt_modal_responder.h"
#include "random_program.h"

namespace korpel::bench {

using namespace korpel::classlib;
using namespace korpel::ui;

// Chooses the program to open and the name Rename asks for; every other
// question is answered with OK. Progress is Qt's own, as the program shows it.
class Answers : public ModalResponder {
public:
    std::string file, name;
    TModalResult AskMessage(const MessageRequest&) override { return mrOk; }
    std::optional<std::string> AskFileName(const FileDialogRequest&) override { return file; }
    std::optional<int> AskChoice(const ListChoiceRequest& request) override { return request.selected; }
    std::optional<std::string> AskText(const InputRequest&) override { return name; }
    void RunModal(TForm& form) override { form.Close(); }
    std::unique_ptr<ProgressMonitor> BeginProgress(const ProgressRequest& request) override {
        return QtModalResponder().BeginProgress(request);
    }
};

class Window {
public:
    Window() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korpel-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        previous_ = SetModalResponder(&answers_);
        // Recent files and options go to the scratch directory, not the user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.string()));
        app_ = std::make_unique<TApplication>(std::vector<std::string>{"korpel"}, (dir_ / "korpel").string());
        app_->Initialize();
        app_->SetTitle("Korpel");
        app_->CreateForm(Form1);
        Form1->Show();
        QApplication::processEvents();
    }
    ~Window() {
        app_.reset();
        SetModalResponder(previous_);
        std::filesystem::remove_all(dir_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A program file of random bytes at `loadAddress`, in the scratch directory.
    std::string WriteProgram(std::size_t bodyLength, int loadAddress = 0x0801) const {
        const test::Bytes body = RandomBody(bodyLength);
        std::vector<char> bytes = {static_cast<char>(loadAddress & 0xFF), static_cast<char>(loadAddress >> 8)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        const std::string path = (dir_ / ("random-" + std::to_string(bodyLength) + ".prg")).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A project of `statements` statements over `program` (see
    // RandomProjectText), beside it.
    std::string WriteProject(const std::string& program, std::size_t bodyLength, int statements,
                             int loadAddress = 0x0801) const {
        const std::string path = (dir_ / ("random-" + std::to_string(statements) + ".korpel")).string();
        std::ofstream(path) << RandomProjectText(std::filesystem::path(program).filename().string(), loadAddress,
                                                 bodyLength, statements);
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

    void Name(std::string name) { answers_.name = std::move(name); }

    long Lines() const { return Form1->RichEdit1->Editor()->lines(); }

    // Draws the visible part of the view now, as the screen would.
    static void Shown() { Form1->RichEdit1->Editor()->viewport()->repaint(); }

private:
    std::filesystem::path dir_;
    Answers answers_;
    ModalResponder* previous_;
    std::unique_ptr<TApplication> app_;
};

}  // namespace korpel::bench
