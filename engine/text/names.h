#pragma once

#include <string>
#include <string_view>

namespace korpel::text {

// Puts the ASCII letters of `text` in lower case, where it stands.
inline void MakeLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// `text` with its ASCII letters in lower case, as names and extensions are
// compared regardless of case.
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    MakeLower(lower);
    return lower;
}

// `name` where `taken(name)` says it is free, else the first of name_2,
// name_3 and on that is: how a name that clashes is made unique.
template <typename Taken>
std::string UniqueName(const std::string& name, Taken taken) {
    std::string unique = name;
    for (int n = 2; taken(unique); ++n) unique = name + "_" + std::to_string(n);
    return unique;
}

}  // namespace korpel::text
