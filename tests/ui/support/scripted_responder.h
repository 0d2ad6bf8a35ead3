#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "modal_responder.h"

namespace korpel::test {

using namespace korpel::classlib;

// Answers the program's modal questions from a script and records what was
// asked. An unscripted question fails the test and is answered as if the
// person had pressed Esc or cancelled. Installed for its lifetime.
class ScriptedResponder : public ModalResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder() override;

    // The next message box is answered with this button.
    void Press(TMsgDlgBtn button) { presses_.push_back(button); }
    // The next file dialog returns this path, or is cancelled with nothing.
    void Choose(std::optional<std::string> path) { Choose(std::move(path), 0); }
    // The same with the file type chosen in the dialog, counted from 1 (0:
    // the one it showed first).
    void Choose(std::optional<std::string> path, int filterIndex) {
        choices_.push_back(std::move(path));
        types_.push_back(filterIndex);
    }
    // The next file dialog with a check box leaves it so (without this, as
    // the dialog showed it).
    void Check(bool on) { checks_.push_back(on); }
    // The next list choice takes this row, or is cancelled with nothing.
    void Pick(std::optional<int> row) { Pick(row, -1); }
    // The same with the setting beside the list set to `option` for it
    // (-1: the one the row has).
    void Pick(std::optional<int> row, int option) {
        picks_.push_back(row);
        pickOptions_.push_back(option);
    }
    // The next input query is answered with this text, or cancelled.
    void Enter(std::optional<std::string> text) { entries_.push_back(std::move(text)); }
    // The next text-and-choice box is answered with this text and row, or
    // cancelled; an answer it refuses (said in `said`) goes on to the next.
    void Fill(std::optional<TextChoice> answer) { fills_.push_back(std::move(answer)); }
    // Runs while a form is shown modally; it must set the form's ModalResult
    // (for instance by clicking its button). Without one the form is closed.
    std::function<void(TForm&)> onModal;

    // The next long task is cancelled at its `n`-th progress report.
    void CancelProgressAt(int n) { cancelAt_ = n; }
    // The next long task is cancelled at the first report this holds for.
    void CancelProgressWhen(std::function<bool(std::uint64_t done, std::uint64_t total)> when) {
        cancelWhen_ = std::move(when);
    }

    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<ListChoiceRequest> listChoices;
    std::vector<InputRequest> inputs;
    std::vector<TextChoiceRequest> textChoices;
    std::vector<std::string> said;  // what text-and-choice boxes refused
    std::vector<ProgressRequest> progress;
    int progressReports = 0;
    int modalRuns = 0;

    TModalResult AskMessage(const MessageRequest& request) override;
    std::optional<std::string> AskFileName(const FileDialogRequest& request) override;
    std::optional<int> AskChoice(const ListChoiceRequest& request) override;
    std::optional<int> AskChoiceAndOption(const ListChoiceRequest& request, int& option) override;
    std::optional<std::string> AskText(const InputRequest& request) override;
    std::optional<TextChoice> AskTextChoice(const TextChoiceRequest& request) override;
    std::optional<std::string> AskFileNameAndType(const FileDialogRequest& request, int& filterIndex) override;
    std::optional<std::string> AskFileNameTypeAndCheck(const FileDialogRequest& request, int& filterIndex,
                                                       bool& checked) override;
    void RunModal(TForm& form) override;
    std::unique_ptr<ProgressMonitor> BeginProgress(const ProgressRequest& request) override;

private:
    ModalResponder* previous_;
    std::deque<TMsgDlgBtn> presses_;
    std::deque<std::optional<std::string>> choices_;
    std::deque<std::optional<int>> picks_;
    std::deque<int> pickOptions_;
    std::deque<std::optional<std::string>> entries_;
    std::deque<std::optional<TextChoice>> fills_;
    int cancelAt_ = 0;
    std::function<bool(std::uint64_t, std::uint64_t)> cancelWhen_;
    std::deque<int> types_;
    std::deque<bool> checks_;
};

TModalResult ResultOf(TMsgDlgBtn button);

// The main window's save dialog as it first appears: the proposed name, the
// text-file filter and the extension added to a bare name.
void ExpectFirstSaveDialog(const FileDialogRequest& request);

}  // namespace korpel::test
