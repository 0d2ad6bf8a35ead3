#include "text_search.h"

#include <algorithm>
#include <functional>
#include <string>

namespace korpel::ui {

namespace {

inline unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

struct FoldedHash {
    std::size_t operator()(char c) const { return Fold(c); }
};
struct FoldedEqual {
    bool operator()(char a, char b) const { return Fold(a) == Fold(b); }
};

// The first match starting in [begin, end - needle.size()].
std::optional<std::size_t> First(std::string_view text, std::string_view needle, std::size_t begin,
                                 std::size_t end, bool matchCase) {
    if (end > text.size() || begin > end || end - begin < needle.size()) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const char* found;
    if (matchCase) {
        found = std::search(first, last, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    } else {
        found = std::search(first, last,
                            std::boyer_moore_horspool_searcher(needle.begin(), needle.end(), FoldedHash(),
                                                               FoldedEqual()));
    }
    if (found == last) return std::nullopt;
    return static_cast<std::size_t>(found - text.data());
}

// The last match lying wholly in [begin, end), starting before `end`.
std::optional<std::size_t> Last(std::string_view text, std::string_view needle, std::size_t begin,
                                std::size_t end, bool matchCase) {
    if (end > text.size() || begin > end || end - begin < needle.size()) return std::nullopt;
    // Search the reversed range for the reversed needle.
    const std::string reversed(needle.rbegin(), needle.rend());
    const auto first = std::make_reverse_iterator(text.data() + end);
    const auto last = std::make_reverse_iterator(text.data() + begin);
    std::reverse_iterator<const char*> found;
    if (matchCase) {
        found = std::search(first, last, std::boyer_moore_horspool_searcher(reversed.begin(), reversed.end()));
    } else {
        found = std::search(first, last,
                            std::boyer_moore_horspool_searcher(reversed.begin(), reversed.end(), FoldedHash(),
                                                               FoldedEqual()));
    }
    if (found == last) return std::nullopt;
    // `found` points at the match's last character.
    return static_cast<std::size_t>(found.base() - text.data()) - needle.size();
}

}  // namespace

std::optional<TextMatch> FindText(std::string_view text, std::string_view needle, std::size_t from, bool forward,
                                  bool matchCase) {
    if (needle.empty() || needle.size() > text.size()) return std::nullopt;
    from = std::min(from, text.size());
    if (forward) {
        if (auto at = First(text, needle, from, text.size(), matchCase)) return TextMatch{*at, false};
        // Round the end: matches that start before `from`.
        if (auto at = First(text, needle, 0, std::min(text.size(), from + needle.size() - 1), matchCase))
            return TextMatch{*at, true};
        return std::nullopt;
    }
    if (auto at = Last(text, needle, 0, std::min(text.size(), from + needle.size() - 1), matchCase))
        if (*at < from) return TextMatch{*at, false};
    if (auto at = Last(text, needle, from, text.size(), matchCase)) return TextMatch{*at, true};
    return std::nullopt;
}

}  // namespace korpel::ui
