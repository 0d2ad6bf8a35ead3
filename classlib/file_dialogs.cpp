#include "file_dialogs.h"

#include <filesystem>
#include <system_error>

#include "modal_responder.h"

namespace korpel::classlib {

std::string WithDefaultExt(const std::string& name, const std::string& ext) {
    if (ext.empty()) return name;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file; it is no extension.
    if (start < name.size() && name.find('.', start + 1) != std::string::npos) return name;
    return name + "." + ext;
}

std::string FilterExt(const std::string& filter, int index) {
    std::size_t at = 0;
    for (int part = 1; part < 2 * index; ++part) {
        at = filter.find('|', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    const std::string pattern = filter.substr(at, filter.find('|', at) - at);
    if (pattern.rfind("*.", 0) != 0 || pattern.find_first_of("*?;[", 2) != std::string::npos) return {};
    return pattern.substr(2);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TOpenDialog(owner, false) {}

TOpenDialog::TOpenDialog(TComponent* owner, bool save) : TComponent(owner), save_(save) {}

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner, true) {}

bool TOpenDialog::Execute() {
    FileDialogRequest request{save_, title_, fileName_, filter_, defaultExt_, filterIndex_, checkBox_, checked_};
    for (;;) {
        int type = filterIndex_;
        bool checked = request.checked;
        std::optional<std::string> answer =
            checkBox_.empty() ? CurrentModalResponder().AskFileNameAndType(request, type)
                              : CurrentModalResponder().AskFileNameTypeAndCheck(request, type, checked);
        if (!answer || answer->empty()) return false;
        const std::string chosen = WithDefaultExt(*answer, defaultExt_.empty() ? FilterExt(filter_, type) : defaultExt_);
        if (save_ && (options_ & ofOverwritePrompt) && !AllowReplace(chosen)) {
            // Back to the dialog, with the name the user is reconsidering.
            request.fileName = chosen;
            request.filterIndex = type;
            request.checked = checked;
            continue;
        }
        fileName_ = chosen;
        filterIndex_ = type;
        checked_ = checked;
        return true;
    }
}

bool TOpenDialog::AllowReplace(const std::string& path) const {
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return true;
    const std::size_t slash = path.find_last_of('/');
    MessageRequest request;
    request.text = (slash == std::string::npos ? path : path.substr(slash + 1)) + " already exists.";
    request.detail = "Do you want to replace it?";
    request.caption = title_.empty() ? "Save As" : title_;
    request.type = mtWarning;
    request.buttons = {mbYes, mbNo};
    // Replacing loses a file: it takes a deliberate Yes.
    request.defaultButton = mbNo;
    request.escapeButton = mbNo;
    return CurrentModalResponder().AskMessage(request) == mrYes;
}

}  // namespace korpel::classlib
