#include "scripted_responder.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "form.h"

namespace korpel::test {

TModalResult ResultOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbSave: return mrSave;
        case mbDiscard: return mrDiscard;
    }
    return mrNone;
}

ScriptedResponder::ScriptedResponder() : previous_(SetModalResponder(this)) {}

ScriptedResponder::~ScriptedResponder() {
    SetModalResponder(previous_);
    EXPECT_TRUE(presses_.empty()) << presses_.size() << " scripted button presses were never asked for";
    EXPECT_TRUE(choices_.empty()) << choices_.size() << " scripted file choices were never asked for";
    EXPECT_TRUE(picks_.empty()) << picks_.size() << " scripted list choices were never asked for";
    EXPECT_TRUE(entries_.empty()) << entries_.size() << " scripted text entries were never asked for";
    EXPECT_TRUE(fills_.empty()) << fills_.size() << " scripted box answers were never asked for";
}

std::optional<std::string> ScriptedResponder::AskText(const InputRequest& request) {
    inputs.push_back(request);
    if (entries_.empty()) {
        ADD_FAILURE() << "unexpected input query: \"" << request.prompt << "\" (" << request.caption << ")";
        return std::nullopt;
    }
    std::optional<std::string> text = std::move(entries_.front());
    entries_.pop_front();
    return text;
}

std::optional<TextChoice> ScriptedResponder::AskTextChoice(const TextChoiceRequest& request) {
    textChoices.push_back(request);
    if (fills_.empty()) {
        ADD_FAILURE() << "unexpected box: " << request.caption;
        return std::nullopt;
    }
    // As a person would: an answer the box refuses is said in it, and the
    // next one is tried; with none left the box is cancelled.
    while (!fills_.empty()) {
        std::optional<TextChoice> answer = std::move(fills_.front());
        fills_.pop_front();
        if (!answer) return std::nullopt;
        const std::string why = CheckTextChoice(request, *answer);
        if (why.empty()) return answer;
        said.push_back(why);
    }
    return std::nullopt;
}

TModalResult ScriptedResponder::AskMessage(const MessageRequest& request) {
    messages.push_back(request);
    if (presses_.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << request.text << "\" (" << request.caption << ")";
        return ResultOf(request.escapeButton);
    }
    const TMsgDlgBtn button = presses_.front();
    presses_.pop_front();
    EXPECT_NE(std::find(request.buttons.begin(), request.buttons.end(), button), request.buttons.end())
        << "the box \"" << request.text << "\" has no such button";
    return ResultOf(button);
}

std::optional<std::string> ScriptedResponder::AskFileName(const FileDialogRequest& request) {
    int filterIndex = 0;
    return AskFileNameAndType(request, filterIndex);
}

std::optional<std::string> ScriptedResponder::AskFileNameTypeAndCheck(const FileDialogRequest& request, int& filterIndex,
                                                                      bool& checked) {
    checked = request.checked;
    if (!checks_.empty()) {
        checked = checks_.front();
        checks_.pop_front();
    }
    return AskFileNameAndType(request, filterIndex);
}

std::optional<std::string> ScriptedResponder::AskFileNameAndType(const FileDialogRequest& request, int& filterIndex) {
    fileDialogs.push_back(request);
    filterIndex = request.filterIndex;
    if (choices_.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
    }
    std::optional<std::string> choice = choices_.front();
    choices_.pop_front();
    if (types_.front() != 0) filterIndex = types_.front();
    types_.pop_front();
    return choice;
}

std::optional<int> ScriptedResponder::AskChoice(const ListChoiceRequest& request) {
    int option = 0;
    return AskChoiceAndOption(request, option);
}

std::optional<int> ScriptedResponder::AskChoiceAndOption(const ListChoiceRequest& request, int& option) {
    listChoices.push_back(request);
    if (picks_.empty()) {
        ADD_FAILURE() << "unexpected list choice: " << request.caption;
        return std::nullopt;
    }
    const std::optional<int> pick = picks_.front();
    const int picked = pickOptions_.front();
    picks_.pop_front();
    pickOptions_.pop_front();
    if (pick) {
        EXPECT_TRUE(*pick >= 0 && *pick < static_cast<int>(request.rows.size())) << "no such row " << *pick;
    }
    const bool hasRowOption = pick && *pick >= 0 && static_cast<std::size_t>(*pick) < request.rowOptions.size();
    option = picked >= 0 ? picked : hasRowOption ? request.rowOptions[static_cast<std::size_t>(*pick)] : 0;
    return pick;
}

void ScriptedResponder::RunModal(TForm& form) {
    ++modalRuns;
    if (onModal)
        onModal(form);
    else
        form.Close();
    EXPECT_NE(form.ModalResult(), mrNone) << "the modal run would never end";
}

std::unique_ptr<ProgressMonitor> ScriptedResponder::BeginProgress(const ProgressRequest& request) {
    progress.push_back(request);
    class Monitor : public ProgressMonitor {
    public:
        Monitor(ScriptedResponder& owner, int cancelAt, std::function<bool(std::uint64_t, std::uint64_t)> when)
            : owner_(owner), cancelAt_(cancelAt), when_(std::move(when)) {}
        bool Update(std::uint64_t done, std::uint64_t total) override {
            EXPECT_LE(done, total);
            EXPECT_GE(done, last_) << "progress never goes back";
            last_ = done;
            ++owner_.progressReports;
            if (when_ && when_(done, total)) return false;
            return cancelAt_ == 0 || ++reports_ < cancelAt_;
        }

    private:
        ScriptedResponder& owner_;
        int cancelAt_;
        std::function<bool(std::uint64_t, std::uint64_t)> when_;
        int reports_ = 0;
        std::uint64_t last_ = 0;
    };
    auto monitor = std::make_unique<Monitor>(*this, cancelAt_, std::move(cancelWhen_));
    cancelAt_ = 0;
    cancelWhen_ = nullptr;
    return monitor;
}

void ExpectFirstSaveDialog(const FileDialogRequest& request) {
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, "Untitled.dis.txt");
    EXPECT_EQ(request.filter, "Text Files (.txt)|*.txt");
    EXPECT_EQ(request.defaultExt, "txt");
}

}  // namespace korpel::test
