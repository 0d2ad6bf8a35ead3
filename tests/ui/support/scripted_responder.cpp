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
    }
    return mrNone;
}

ScriptedResponder::ScriptedResponder() : previous_(SetModalResponder(this)) {}

ScriptedResponder::~ScriptedResponder() {
    SetModalResponder(previous_);
    EXPECT_TRUE(presses_.empty()) << presses_.size() << " scripted button presses were never asked for";
    EXPECT_TRUE(choices_.empty()) << choices_.size() << " scripted file choices were never asked for";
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

void ScriptedResponder::RunModal(TForm& form) {
    ++modalRuns;
    if (onModal)
        onModal(form);
    else
        form.Close();
    EXPECT_NE(form.ModalResult(), mrNone) << "the modal run would never end";
}

void ExpectFirstSaveDialog(const FileDialogRequest& request) {
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, "Untitled.dis.txt");
    EXPECT_EQ(request.filter, "Text Files (.txt)|*.txt");
    EXPECT_EQ(request.defaultExt, "txt");
}

}  // namespace korpel::test
