#include "analysis/text_runs.h"

#include <algorithm>
#include <array>

namespace korpel::analysis {

namespace {

// PETSCII: $20-$3F blanks, punctuation and digits; $41-$5A and $C1-$DA the
// two cases of letters; $5B-$5F a few more signs.
// Looked up, not compared: the scan asks this of every byte of data.
constexpr std::uint8_t kText = 1, kLetter = 2;
constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 0x41 && c <= 0x5A) || (c >= 0xC1 && c <= 0xDA);
        const bool text = (c >= 0x20 && c <= 0x5F) || letter;
        classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((text ? kText : 0) | (letter ? kLetter : 0));
    }
    return classes;
}();
bool IsLetter(std::uint8_t c) { return (kClasses[c] & kLetter) != 0; }
bool IsText(std::uint8_t c) { return (kClasses[c] & kText) != 0; }

// Collects runs as the bytes come, one stretch after another. A RETURN
// ends no run, but trailing ones stay out of it: the line's end and its
// terminator read better together as bytes.
class RunFinder {
public:
    explicit RunFinder(std::vector<TextRun>& runs) : runs_(runs) {}
    bool InRun() const { return start_ >= 0; }
    void Byte(std::int64_t o, std::uint8_t c, bool breaks) {
        const bool text = IsText(c) || (c == 0x0D && start_ >= 0);
        if (start_ >= 0 && (!text || breaks)) Close();
        if (!text) return;
        if (start_ < 0) {
            if (c == 0x0D) return;
            start_ = o;
        }
        if (c != 0x0D) end_ = o + 1;
        letters_ += IsLetter(c) ? 1 : 0;
        wordy_ += IsLetter(c) || c == 0x20 ? 1 : 0;
    }
    void Close() {
        // Tables of small numbers read as digits and signs: text is mostly words.
        const std::int64_t length = end_ - start_;
        if (start_ >= 0 && length >= kShortestText && letters_ >= kFewestLetters && 2 * wordy_ >= length)
            runs_.push_back({start_, length});
        start_ = -1;
        letters_ = 0;
        wordy_ = 0;
    }

private:
    std::vector<TextRun>& runs_;
    std::int64_t start_ = -1;
    std::int64_t end_ = -1;  // past the last character that is no RETURN
    int letters_ = 0;
    int wordy_ = 0;  // letters and blanks
};

}  // namespace

std::vector<TextRun> TextRunsIn(std::span<const std::uint8_t> body, std::int64_t from, std::int64_t to,
                                const std::vector<std::uint8_t>& breaks) {
    // A run lies within a stretch of characters and RETURNs at least as
    // long as the shortest run, so only such stretches go to the finder. A
    // byte that is neither, kShortestText - 1 bytes on, rules out every
    // stretch starting before it: most data is skipped a few bytes a look,
    // without a branch on each byte that random data would keep missing.
    auto textOrReturn = [&](std::int64_t o) {
        const std::uint8_t c = body[static_cast<std::size_t>(o)];
        return IsText(c) || c == 0x0D;
    };
    std::vector<TextRun> runs;
    std::int64_t o = from;  // no stretch that ends before here is left
    while (o + kShortestText <= to) {
        const std::int64_t probe = o + kShortestText - 1;
        if (!textOrReturn(probe)) {
            o = probe + 1;
            continue;
        }
        std::int64_t start = probe;
        while (start > o && textOrReturn(start - 1)) --start;
        std::int64_t end = probe + 1;
        while (end < to && textOrReturn(end)) ++end;
        if (end - start >= kShortestText) {
            RunFinder finder(runs);
            for (std::int64_t at = start; at < end; ++at)
                finder.Byte(at, body[static_cast<std::size_t>(at)],
                            static_cast<std::size_t>(at) < breaks.size() && breaks[static_cast<std::size_t>(at)] != 0);
            finder.Close();
        }
        o = end + 1;  // the byte at `end` is neither, or the end
    }
    return runs;
}

std::vector<TextRun> FindTextRuns(const AnalysedProgram& program, std::span<const std::uint8_t> body) {
    std::vector<TextRun> runs;
    std::vector<std::int64_t> labelled;
    for (const Label& label : program.labels) labelled.push_back(label.offset);
    auto hasLabel = [&](std::int64_t o) { return std::binary_search(labelled.begin(), labelled.end(), o); };

    RunFinder finder(runs);
    std::int64_t expected = -1;  // where the previous data item ended
    for (const Item& item : program.items) {
        if (item.kind != ItemKind::Data || item.offset != expected) finder.Close();
        expected = item.offset + item.length;
        if (item.kind != ItemKind::Data) continue;
        for (std::int64_t o = item.offset; o < expected && o < static_cast<std::int64_t>(body.size()); ++o)
            finder.Byte(o, body[static_cast<std::size_t>(o)], hasLabel(o));
    }
    finder.Close();
    return runs;
}

}  // namespace korpel::analysis
