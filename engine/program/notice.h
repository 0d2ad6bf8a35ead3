#pragma once

#include <functional>
#include <string>

namespace korpel::program {

// A message for the user, as the engine hands it to whoever hosts it: the
// windows show it in a modal box, the command-line tool prints it.
struct Notice {
    std::string text;     // the headline, e.g. "Failed to Open!"
    std::string caption;  // the box's caption
    std::string detail;   // which file and why; may be empty
};

// The engine's only way to talk to the user. An empty function shows nothing.
using ShowNotice = std::function<void(const Notice&)>;

}  // namespace korpel::program
