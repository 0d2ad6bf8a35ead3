#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace korpel::text {

// `text` with its ASCII letters in lower case, as names and extensions are
// compared regardless of case.
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace korpel::text
