#pragma once

#include <string>

namespace korpel::classlib {

// Asks for one line of text in a modal box captioned `caption`, proposing
// `value`. True with `value` replaced by what was entered when the user
// confirmed; false, `value` unchanged, on cancel.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The same for several lines, separated by LF.
bool InputLines(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace korpel::classlib
