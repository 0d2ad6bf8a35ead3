#pragma once

// Reads a listing back: with the address and raw-byte columns on, each line
// that starts with four hex digits and two blanks gives an address and the
// bytes it lists. The listing accounts for the body when those lines, front
// to back, list exactly the body's bytes, each once, each at its address
// (which wraps past $FFFF).
//
// A run line (a string, `!pet "..."`, or a fill, `!fill 40,$20`) covers more
// bytes than its raw-byte column has room for: it shows the first ones, and
// its string's characters or its fill's count say how many it covers. Its
// shown bytes must still be the body's, a fill's value must be every byte it
// covers, and the next line's address must follow on. Lines between
// `!pseudopc $C000 {` and `}` stand at the addresses the code runs at.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korpel::fuzz {

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct ListedLine {
    int address = 0;
    std::vector<std::uint8_t> shown;
    long runLength = -1;      // a string or fill: the bytes it covers, maybe more than shown
    int fillValue = -1;       // a fill's value, when the line is one
    int pseudopc = -1;        // a `!pseudopc $C000 {` line: the address; no bytes
    bool blockEnd = false;    // the `}` that closes it
};

// The characters between a line's first two quotes, each one byte.
inline long StringLength(std::string_view rest) {
    const std::size_t open = rest.find('"');
    const std::size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
    if (close == std::string_view::npos) return -1;
    long n = 0;
    for (std::size_t i = open + 1; i < close; ++i)
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) ++n;  // UTF-8 lead bytes only
    return n;
}

// "!fill 40,$20" (or another dialect's ".fill 40,$20") read as count and
// value; false when the line holds no such directive.
inline bool ReadFill(std::string_view rest, long& count, int& value) {
    const std::size_t at = rest.find("fill ");
    if (at == std::string_view::npos) return false;
    std::size_t i = at + 5;
    count = 0;
    bool digits = false;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        count = count * 10 + (rest[i++] - '0');
        digits = true;
    }
    if (!digits || i + 2 >= rest.size() || rest[i] != ',' || rest[i + 1] != '$') return false;
    i += 2;
    value = 0;
    int n = 0;
    while (i < rest.size() && HexDigit(rest[i]) >= 0) {
        value = value * 16 + HexDigit(rest[i++]);
        ++n;
    }
    return n > 0 && n <= 2;
}

inline std::vector<ListedLine> ListedLines(const std::string& text) {
    std::vector<ListedLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.starts_with("!pseudopc $")) {
            ListedLine marker;
            marker.pseudopc = 0;
            for (std::size_t i = 11; i < line.size() && HexDigit(line[i]) >= 0; ++i)
                marker.pseudopc = marker.pseudopc * 16 + HexDigit(line[i]);
            lines.push_back(marker);
            continue;
        }
        if (line == "}") {
            ListedLine marker;
            marker.blockEnd = true;
            lines.push_back(marker);
            continue;
        }
        if (line.size() < 8 || line[4] != ' ' || line[5] != ' ') continue;
        ListedLine listed;
        bool hex = true;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(line[static_cast<std::size_t>(i)]);
            hex = hex && d >= 0;
            listed.address = listed.address * 16 + d;
        }
        if (!hex) continue;
        // Up to five bytes, "XX XX XX XX XX", as the field has room for.
        std::size_t at = 6;
        for (; listed.shown.size() < 5 && at + 2 <= line.size(); at += 3) {
            const int hi = HexDigit(line[at]), lo = HexDigit(line[at + 1]);
            if (hi < 0 || lo < 0 || (at + 2 < line.size() && line[at + 2] != ' ')) break;
            listed.shown.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        const std::string_view rest = at < line.size() ? line.substr(at) : std::string_view{};
        const std::size_t quote = rest.find('"');
        const std::size_t comment = rest.find(';');
        long count = 0;
        if (quote != std::string_view::npos && (comment == std::string_view::npos || quote < comment))
            listed.runLength = StringLength(rest);
        else if (ReadFill(comment == std::string_view::npos ? rest : rest.substr(0, comment), count,
                          listed.fillValue))
            listed.runLength = count;
        lines.push_back(std::move(listed));
    }
    return lines;
}

inline bool ListsTheBodyOnce(const std::string& text, int load, std::span<const std::uint8_t> body) {
    std::size_t offset = 0;
    int delta = 0;  // run address minus load address inside a moved block
    for (const ListedLine& line : ListedLines(text)) {
        if (line.pseudopc >= 0) {
            delta = line.pseudopc - static_cast<int>((load + offset) & 0xFFFF);
            continue;
        }
        if (line.blockEnd) {
            delta = 0;
            continue;
        }
        if (line.address != static_cast<int>((load + static_cast<long>(offset) + delta) & 0xFFFF) || line.shown.empty())
            return false;
        const std::size_t covered =
            line.runLength >= 0 ? static_cast<std::size_t>(line.runLength) : line.shown.size();
        if (covered < line.shown.size() || offset + covered > body.size()) return false;
        for (std::size_t i = 0; i < line.shown.size(); ++i)
            if (body[offset + i] != line.shown[i]) return false;
        if (line.fillValue >= 0)
            for (std::size_t i = 0; i < covered; ++i)
                if (body[offset + i] != line.fillValue) return false;
        offset += covered;
    }
    return offset == body.size();
}

}  // namespace korpel::fuzz
