#include "analysis/data_lines.h"

#include <algorithm>
#include <array>

#include "c64/basic_tokens.h"

namespace korpel::analysis {

namespace {

// A byte as one readable character, or 0: what ReadablePetscii writes as a
// single character, and the letters of the other case in the other case,
// so that the two kinds of letter stay apart in a comment a few characters
// wide. In the upper-case set the shifted letters ($C1-$DA, $61-$7A) read
// as lower case; in the lower-case set they are the capitals and $41-$5A
// the small letters.
struct Readable {
    std::array<char, 256> printable{};
    std::array<char, 256> shown{};             // '.' for a byte with no character
    std::array<std::uint8_t, 256> isPrintable{};  // 1 or 0: a line is judged without a branch per byte
};

Readable MakeReadable(bool lowerCase) {
    Readable r;
    for (int c = 0; c < 256; ++c) {
        const bool shifted = (c >= 0xC1 && c <= 0xDA) || (c >= 0x61 && c <= 0x7A);
        const bool plain = c >= 0x41 && c <= 0x5A;
        if (shifted || plain) {
            const bool small = shifted != lowerCase;
            r.printable[c] = static_cast<char>((small ? 'a' : 'A') + (c & 0x1F) - 1);
        } else {
            const std::string text = c64::ReadablePetscii(static_cast<std::uint8_t>(c));
            r.printable[c] = text.size() == 1 ? text[0] : 0;
        }
        r.shown[c] = r.printable[c] != 0 ? r.printable[c] : '.';
        r.isPrintable[c] = r.printable[c] != 0 ? 1 : 0;
    }
    return r;
}

const Readable& ReadableFor(bool lowerCase) {
    static const Readable upper = MakeReadable(false), lower = MakeReadable(true);
    return lowerCase ? lower : upper;
}

// Fills `text` with the readable form of `bytes` when two printable
// characters stand together; leaves it empty otherwise. Data lines are a few
// bytes each and most have no text, so this decides without branching on
// each byte and writes in place.
void PutReadableText(std::span<const std::uint8_t> bytes, std::string& text, const Readable& readable) {
    const auto& kIsPrintable = readable.isPrintable;
    const auto& kShown = readable.shown;
    unsigned pair = 0;
    if (bytes.size() <= kDataLineBytes) {
        // A data line: a fixed number of flags, most of them known zero.
        std::uint8_t p[kDataLineBytes] = {};
        for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = kIsPrintable[bytes[i]];
        static_assert(kDataLineBytes == 4);
        pair = (p[0] & p[1]) | (p[1] & p[2]) | (p[2] & p[3]);
    } else {
        for (std::size_t i = 1; i < bytes.size(); ++i) pair |= kIsPrintable[bytes[i - 1]] & kIsPrintable[bytes[i]];
    }
    if (pair == 0) return;
    text.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = kShown[bytes[i]];
}

}  // namespace

std::string ReadableText(std::span<const std::uint8_t> bytes, bool lowerCase) {
    std::string text;
    PutReadableText(bytes, text, ReadableFor(lowerCase));
    return text;
}

void AppendDataItems(std::vector<Item>& items, std::span<const std::uint8_t> body, std::int64_t from,
                     std::int64_t to, const std::vector<std::uint8_t>& breaks, bool lowerCase) {
    const Readable& readable = ReadableFor(lowerCase);
    auto breaksAt = [&](std::int64_t at) {
        return static_cast<std::size_t>(at) < breaks.size() && breaks[static_cast<std::size_t>(at)] != 0;
    };
    // The end of the run of equal bytes from `at`, up to a break; a run
    // shorter than a fill ends the search early (most data is no run).
    auto runEnd = [&](std::int64_t at) {
        std::int64_t end = at + 1;
        while (end < to && body[static_cast<std::size_t>(end)] == body[static_cast<std::size_t>(at)] && !breaksAt(end))
            ++end;
        return end;
    };
    auto fillAt = [&](std::int64_t at) {
        return at + kShortestFill <= to && body[static_cast<std::size_t>(at)] == body[static_cast<std::size_t>(at + 1)] &&
               runEnd(at) - at >= kShortestFill;
    };
    std::int64_t o = from;
    while (o < to) {
        if (fillAt(o)) {
            const std::int64_t end = runEnd(o);
            items.push_back({o, static_cast<std::uint32_t>(end - o), ItemKind::Fill, -1, {}});
            o = end;
            continue;
        }
        // A fill that starts inside this line holds its last byte and the
        // one after: only then is each byte worth a look.
        const std::int64_t last = std::min(to, o + kDataLineBytes) - 1;
        const bool fillMayStart =
            last + 1 < to && body[static_cast<std::size_t>(last)] == body[static_cast<std::size_t>(last + 1)];
        std::int64_t end = o + 1;
        while (end < to && end < o + kDataLineBytes && !breaksAt(end) && !(fillMayStart && fillAt(end))) ++end;
        // Built where it stays: no string moves for the millions of lines a
        // large body of data gives.
        Item& item = items.emplace_back();
        item.offset = o;
        item.length = static_cast<std::uint32_t>(end - o);
        item.kind = ItemKind::Data;
        PutReadableText(body.subspan(static_cast<std::size_t>(o), item.length), item.comment, readable);
        o = end;
    }
}

}  // namespace korpel::analysis
