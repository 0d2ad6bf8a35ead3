#pragma once

#include <string>
#include <string_view>

namespace korpel::text {

// `text` with its ASCII letters in lower case, as names and extensions are
// compared regardless of case.
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace korpel::text
