#include "analysis/data_lines.h"

#include <array>

#include "c64/basic_tokens.h"

namespace korpel::analysis {

namespace {

// A byte as one readable character, or 0: what ReadablePetscii writes as a
// single character, and a shifted letter in lower case, so that the two
// kinds of letter stay apart in a comment a few characters wide.
const std::array<char, 256> kPrintable = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            if ((c >= 0xC1 && c <= 0xDA) || (c >= 0x61 && c <= 0x7A)) {
                t[c] = static_cast<char>('a' + (c & 0x1F) - 1);
            } else {
                const std::string text = c64::ReadablePetscii(static_cast<std::uint8_t>(c));
                t[c] = text.size() == 1 ? text[0] : 0;
            }
        }
        return t;
}();

// The same as the comment writes it ('.' for a byte with no character), and
// as 1 or 0, so that a line's bytes are judged without a branch per byte.
const std::array<char, 256> kShown = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = kPrintable[c] != 0 ? kPrintable[c] : '.';
        return t;
}();
const std::array<std::uint8_t, 256> kIsPrintable = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = kPrintable[c] != 0 ? 1 : 0;
        return t;
}();

// Fills `text` with the readable form of `bytes` when two printable
// characters stand together; leaves it empty otherwise. Data lines are a few
// bytes each and most have no text, so this decides without branching on
// each byte and writes in place.
void PutReadableText(std::span<const std::uint8_t> bytes, std::string& text) {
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

std::string ReadableText(std::span<const std::uint8_t> bytes) {
    std::string text;
    PutReadableText(bytes, text);
    return text;
}

void AppendDataItems(std::vector<Item>& items, std::span<const std::uint8_t> body, std::int64_t from,
                     std::int64_t to, const std::vector<std::uint8_t>& breaks) {
    std::int64_t o = from;
    while (o < to) {
        std::int64_t end = o + 1;
        while (end < to && end < o + kDataLineBytes &&
               !(static_cast<std::size_t>(end) < breaks.size() && breaks[static_cast<std::size_t>(end)]))
            ++end;
        // Built where it stays: no string moves for the millions of lines a
        // large body of data gives.
        Item& item = items.emplace_back();
        item.offset = o;
        item.length = static_cast<std::uint32_t>(end - o);
        item.kind = ItemKind::Data;
        PutReadableText(body.subspan(static_cast<std::size_t>(o), item.length), item.comment);
        o = end;
    }
}

}  // namespace korpel::analysis
