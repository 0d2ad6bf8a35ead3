#include "modal_responder.h"

#include <algorithm>

#include "qt_modal_responder.h"

namespace korpel::classlib {

namespace {

ModalResponder* current = nullptr;

}  // namespace

std::unique_ptr<ProgressMonitor> ModalResponder::BeginProgress(const ProgressRequest&) { return nullptr; }
std::optional<std::string> ModalResponder::AskFileNameAndType(const FileDialogRequest& request, int& filterIndex) {
    filterIndex = request.filterIndex;
    return AskFileName(request);
}

std::optional<std::string> ModalResponder::AskFileNameTypeAndCheck(const FileDialogRequest& request, int& filterIndex,
                                                                   bool& checked) {
    checked = request.checked;
    return AskFileNameAndType(request, filterIndex);
}

std::optional<int> ModalResponder::AskChoiceAndOption(const ListChoiceRequest& request, int& option) {
    const std::optional<int> row = AskChoice(request);
    option = row && *row >= 0 && static_cast<std::size_t>(*row) < request.rowOptions.size() ? request.rowOptions[*row] : 0;
    return row;
}

ModalResponder& CurrentModalResponder() {
    static QtModalResponder qt;
    return current ? *current : qt;
}

ModalResponder* SetModalResponder(ModalResponder* responder) {
    ModalResponder* previous = current;
    current = responder;
    return previous;
}

std::string CheckTextChoice(const TextChoiceRequest& request, const TextChoice& answer) {
    std::string why = request.check ? request.check(answer.text, answer.row) : std::string();
    const auto& rows = request.secondRows;
    if (why.empty() && request.checkSecond && std::find(rows.begin(), rows.end(), answer.row) != rows.end())
        why = request.checkSecond(answer);
    return why;
}

}  // namespace korpel::classlib
