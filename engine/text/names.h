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

// `name` where `taken(name)` says it is free, else the first of name_2,
// name_3 and on that is: how a name that clashes is made unique.
template <typename Taken>
std::string UniqueName(const std::string& name, Taken taken) {
    std::string unique = name;
    for (int n = 2; taken(unique); ++n) unique = name + "_" + std::to_string(n);
    return unique;
}

}  // namespace korpel::text
