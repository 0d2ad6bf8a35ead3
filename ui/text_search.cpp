#include "text_search.h"

#include <algorithm>
#include <string>

namespace korpel::ui {

namespace {

inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Horspool's search with a table of 256 skips, ASCII letters folded when case
// does not matter: the text is read at several hundred MiB per second.
class Searcher {
public:
    Searcher(std::string_view needle, bool matchCase, bool backward) : matchCase_(matchCase) {
        pattern_.assign(needle.begin(), needle.end());
        if (backward) std::reverse(pattern_.begin(), pattern_.end());
        if (!matchCase)
            for (char& c : pattern_) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
        const std::size_t m = pattern_.size();
        std::fill(std::begin(skip_), std::end(skip_), m);
        for (std::size_t i = 0; i + 1 < m; ++i) {
            const auto c = static_cast<unsigned char>(pattern_[i]);
            skip_[c] = m - 1 - i;
            if (!matchCase && c >= 'a' && c <= 'z') skip_[c - 32] = m - 1 - i;
        }
    }

    // The first match starting in [begin, end - m].
    std::optional<std::size_t> First(std::string_view text, std::size_t begin, std::size_t end) const {
        const std::size_t m = pattern_.size();
        if (end > text.size() || begin > end || end - begin < m) return std::nullopt;
        const auto* t = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t at = begin; at + m <= end; at += skip_[t[at + m - 1]])
            if (Matches([&](std::size_t i) { return t[at + i]; })) return at;
        return std::nullopt;
    }

    // The start of the last match lying wholly in [begin, end).
    std::optional<std::size_t> Last(std::string_view text, std::size_t begin, std::size_t end) const {
        const std::size_t m = pattern_.size();
        if (end > text.size() || begin > end || end - begin < m) return std::nullopt;
        const auto* t = reinterpret_cast<const unsigned char*>(text.data());
        // `at` is one past the match's last character; the pattern is reversed.
        for (std::size_t at = end; at >= begin + m; ) {
            if (Matches([&](std::size_t i) { return t[at - 1 - i]; })) return at - m;
            const std::size_t step = skip_[t[at - m]];
            if (at < begin + m + step) break;
            at -= step;
        }
        return std::nullopt;
    }

private:
    template <typename At>
    bool Matches(At at) const {
        for (std::size_t i = 0; i < pattern_.size(); ++i) {
            const unsigned char c = matchCase_ ? at(i) : Fold(at(i));
            if (c != static_cast<unsigned char>(pattern_[i])) return false;
        }
        return true;
    }

    bool matchCase_;
    std::string pattern_;
    std::size_t skip_[256];
};

}  // namespace

std::optional<TextMatch> FindText(std::string_view text, std::string_view needle, std::size_t from, bool forward,
                                  bool matchCase) {
    if (needle.empty() || needle.size() > text.size()) return std::nullopt;
    from = std::min(from, text.size());
    const Searcher searcher(needle, matchCase, !forward);
    const std::size_t before = std::min(text.size(), from + needle.size() - 1);  // matches starting before `from`
    if (forward) {
        if (auto at = searcher.First(text, from, text.size())) return TextMatch{*at, false};
        // Round the end.
        if (auto at = searcher.First(text, 0, before)) return TextMatch{*at, true};
        return std::nullopt;
    }
    if (auto at = searcher.Last(text, 0, before)) return TextMatch{*at, false};
    if (auto at = searcher.Last(text, from, text.size())) return TextMatch{*at, true};
    return std::nullopt;
}

}  // namespace korpel::ui
