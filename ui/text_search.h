#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korpel::ui {

struct TextMatch {
    std::size_t position = 0;
    bool wrapped = false;  // found only by going round the end (or the start)
};

// The next occurrence of `needle` in `text` that starts at or after `from`
// (forward) or the last one that starts before `from` (backward), going round
// once. Without `matchCase`, ASCII letters match either case.
std::optional<TextMatch> FindText(std::string_view text, std::string_view needle, std::size_t from, bool forward,
                                  bool matchCase);

}  // namespace korpel::ui
