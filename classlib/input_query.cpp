#include "input_query.h"

#include "modal_responder.h"

namespace korpel::classlib {

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    std::optional<std::string> entered = CurrentModalResponder().AskText({caption, prompt, value});
    if (!entered) return false;
    value = std::move(*entered);
    return true;
}

bool InputLines(const std::string& caption, const std::string& prompt, std::string& value) {
    InputRequest request{caption, prompt, value};
    request.multiLine = true;
    std::optional<std::string> entered = CurrentModalResponder().AskText(request);
    if (!entered) return false;
    value = std::move(*entered);
    return true;
}

}  // namespace korpel::classlib
