#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modal_result.h"

namespace korpel::classlib {

class TForm;

// The icon of a message box and, for MessageDlg, its default caption.
enum TMsgDlgType { mtWarning, mtError, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbSave, mbDiscard };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// A modal message box as the program asks for it.
struct MessageRequest {
    std::string text;
    std::string detail;  // secondary text under `text`; may be empty
    std::string caption;
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons;  // in the order shown
    TMsgDlgBtn defaultButton = mbOK;
    TMsgDlgBtn escapeButton = mbOK;  // answers Esc and the box's close box
};

// A file dialog as the program asks for it.
struct FileDialogRequest {
    bool save = false;
    std::string title;       // empty: the dialog's own
    std::string fileName;    // proposed name, may be a full path
    std::string filter;      // "Description|pattern;pattern|..."
    std::string defaultExt;  // without the dot
    int filterIndex = 1;     // the file type shown first, counted from 1
    std::string checkBox;    // the caption of a check box below the file types; empty: none
    bool checked = false;    // the check box's state as the dialog opens
};

// A modal choice of one row from a list, as the program asks for it: OK or
// Return takes the selected row, Cancel or Esc none.
struct ListChoiceRequest {
    std::string caption;
    std::string heading;  // a line above the list; may be empty
    std::vector<std::string> rows;
    std::string footing;  // a line below the list; may be empty
    int selected = 0;     // the row selected at first, -1 for none
    bool fixedPitch = false;  // rows laid out in columns of characters
    bool filtered = false;    // a line above the list shows only the rows holding what is typed
    // A setting chosen beside the list, one for each row ("Machine:" and
    // its values): the label, the values, and the value each row has at
    // first (index into `options`; missing rows have the first). The
    // setting shown is the selected row's; changing it changes that row's.
    // An empty label: none.
    std::string optionLabel;
    std::vector<std::string> options;
    std::vector<int> rowOptions;
};

// A one-line text the program asks for, as InputQuery does.
struct InputRequest {
    std::string caption;
    std::string prompt;
    std::string value;  // proposed text
    bool multiLine = false;  // several lines, separated by LF
};

struct TextChoice {
    std::string text;
    int row = 0;
    std::string second{};  // the second line's text, when the row takes one
};

// A line of text and a choice of one row from a list in one box, the text
// first with the focus and `text` proposed and selected, so that typing
// replaces it; typing in the list selects the row that starts with what was
// typed. OK or Return takes both once `check` finds nothing wrong with them;
// what it finds wrong is said in the box, which stays open.
struct TextChoiceRequest {
    std::string caption;
    std::string textLabel;  // e.g. "&Range:"
    std::string text;
    std::string listLabel;  // e.g. "&Kind:"
    std::vector<std::string> rows;
    int selected = 0;
    // What is wrong with this text and row, or an empty text.
    std::function<std::string(const std::string& text, int row)> check;
    // A second line of text under the first, for the rows in `secondRows`
    // only (disabled for the others), and what is wrong with both texts.
    std::string secondLabel;  // e.g. "&High bytes:"; empty: no second line
    std::string secondText;
    std::vector<int> secondRows;
    std::function<std::string(const TextChoice& answer)> checkSecond;
};

// What is wrong with `answer` to `request`, as the box checks it: `check`,
// then `checkSecond` for a row that takes the second line.
std::string CheckTextChoice(const TextChoiceRequest& request, const TextChoice& answer);

// A long task's progress as the program shows it, with a Cancel button.
struct ProgressRequest {
    std::string caption;
    std::string text;
};

// Shows one task's progress until destroyed.
class ProgressMonitor {
public:
    virtual ~ProgressMonitor() = default;
    // `done` of `total` is finished; false once the person has cancelled.
    virtual bool Update(std::uint64_t done, std::uint64_t total) = 0;
};

// Answers every modal interaction: message boxes, file dialogs, list
// choices, input queries, progress and modal forms. The program uses Qt's
// real dialogs; tests put a scripted
// responder in their place, so nothing ever waits for a person.
class ModalResponder {
public:
    virtual ~ModalResponder() = default;

    // The result of the button pressed; the escape button's when the box was
    // closed otherwise.
    virtual TModalResult AskMessage(const MessageRequest& request) = 0;

    // The file chosen, as the dialog returns it; nothing when cancelled.
    virtual std::optional<std::string> AskFileName(const FileDialogRequest& request) = 0;

    // The index of the row chosen; nothing when cancelled.
    virtual std::optional<int> AskChoice(const ListChoiceRequest& request) = 0;
    // The same, telling in `option` the setting beside the list the chosen
    // row has (the request's `options`); a responder that shows none tells
    // the row's first one.
    virtual std::optional<int> AskChoiceAndOption(const ListChoiceRequest& request, int& option);
    // The text entered; nothing when cancelled. Responders that never meet
    // an input query need not answer one.
    virtual std::optional<std::string> AskText(const InputRequest&) { return std::nullopt; }
    // The text and the row taken; nothing when cancelled. Responders that
    // never meet such a box need not answer one.
    virtual std::optional<TextChoice> AskTextChoice(const TextChoiceRequest&) { return std::nullopt; }
    // The same, telling in `filterIndex` (from 1) the file type chosen; a
    // responder that knows no types leaves the one the request shows first.
    virtual std::optional<std::string> AskFileNameAndType(const FileDialogRequest& request, int& filterIndex);
    // The same with the request's check box, whose state as the dialog
    // closed goes to `checked`; a responder that shows none leaves the
    // request's.
    virtual std::optional<std::string> AskFileNameTypeAndCheck(const FileDialogRequest& request, int& filterIndex,
                                                               bool& checked);

    // Called with the form shown modally; returns once the form's
    // ModalResult is set.
    virtual void RunModal(TForm& form) = 0;

    // Starts showing a task's progress, once it has taken about a second.
    // The default shows nothing and never cancels (null).
    virtual std::unique_ptr<ProgressMonitor> BeginProgress(const ProgressRequest& request);
};

// The responder in force: Qt's dialogs unless one was set.
ModalResponder& CurrentModalResponder();

// Puts `responder` in force (null: Qt's dialogs again) and returns the one it
// replaces, or null when that was Qt's.
ModalResponder* SetModalResponder(ModalResponder* responder);

}  // namespace korpel::classlib
