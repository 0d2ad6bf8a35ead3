#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "modal_responder.h"

class QAbstractButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QFileDialog;
class QMessageBox;

namespace korpel::classlib {

// A message box set up from a request, ready to run.
struct BuiltMessageBox {
    std::unique_ptr<QMessageBox> box;
    std::vector<std::pair<QAbstractButton*, TModalResult>> results;
    TModalResult escapeResult = mrCancel;

    BuiltMessageBox();
    ~BuiltMessageBox();
    BuiltMessageBox(BuiltMessageBox&&) noexcept;
    // The answer once the box has run: the button clicked, else the escape one.
    TModalResult Result() const;
};

BuiltMessageBox BuildMessageBox(const MessageRequest& request);
std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request);

// A list-choice dialog set up from a request, ready to run.
struct BuiltChoiceDialog {
    std::unique_ptr<QDialog> dialog;
    QListWidget* list = nullptr;  // owned by the dialog
    QComboBox* option = nullptr;  // the setting beside the list, owned by the dialog; null for none
    std::shared_ptr<std::vector<int>> rowOptions;  // each row's setting as it now stands

    BuiltChoiceDialog();
    ~BuiltChoiceDialog();
    BuiltChoiceDialog(BuiltChoiceDialog&&) noexcept;
    // The answer once the dialog has run.
    std::optional<int> Result() const;
    // The setting of the row chosen, once the dialog has run.
    int OptionResult() const;
};

BuiltChoiceDialog BuildChoiceDialog(const ListChoiceRequest& request);

// A text-and-choice box set up from a request, ready to run; OK checks
// the answer first and says in `problem` what is wrong with it.
struct BuiltTextChoiceDialog {
    std::unique_ptr<QDialog> dialog;
    QLineEdit* text = nullptr;    // owned by the dialog
    QLineEdit* second = nullptr;  // owned by the dialog; null without a second line
    QListWidget* list = nullptr;  // owned by the dialog
    QLabel* problem = nullptr;    // owned by the dialog

    BuiltTextChoiceDialog();
    ~BuiltTextChoiceDialog();
    BuiltTextChoiceDialog(BuiltTextChoiceDialog&&) noexcept;
    std::optional<TextChoice> Result() const;
};

BuiltTextChoiceDialog BuildTextChoiceDialog(const TextChoiceRequest& request);

// "Text Files (.txt)|*.txt;*.lst" becomes {"Text Files (.txt) (*.txt *.lst)"}.
QStringList QtNameFilters(const std::string& filter);

// Shows Qt's own dialogs and runs modal forms in a nested event loop.
class QtModalResponder : public ModalResponder {
public:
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
};

}  // namespace korpel::classlib
