#pragma once

// Reads a listing back: with the address and raw-byte columns on, each line
// that starts with four hex digits and two blanks gives an address and the
// bytes it lists. The listing accounts for the body when those lines, front
// to back, list exactly the body's bytes, each once, each at its address
// (which wraps past $FFFF). A string's line shows only the first bytes it
// stands for, as many as the field has room for, and a fill's its first
// four; the next line's address says how many more it holds. Inside
// `!pseudopc $C000 { ... }` the addresses are where the bytes run.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace korpel::fuzz {

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline bool ListsTheBodyOnce(const std::string& text, int load, std::span<const std::uint8_t> body) {
    std::size_t offset = 0;
    std::size_t start = 0;
    int base = load;  // the address of body offset 0 as the lines give it
    bool string = false;  // the line before was a string's (its field full) or a fill's
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.starts_with("!pseudopc $") && line.size() >= 15) {
            int run = 0;
            for (std::size_t i = 11; i < 15; ++i) run = run * 16 + std::max(0, HexDigit(line[i]));
            base = run - static_cast<int>(offset);
            continue;
        }
        if (line == "}") {
            base = load;
            continue;
        }
        if (line.size() < 8 || line[4] != ' ' || line[5] != ' ') continue;
        int address = 0;
        bool hex = true;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(line[static_cast<std::size_t>(i)]);
            hex = hex && d >= 0;
            address = address * 16 + d;
        }
        if (!hex) continue;
        if (string) {
            const std::size_t more = static_cast<std::size_t>((address - base - static_cast<int>(offset)) & 0xFFFF);
            if (more > body.size() - offset) return false;
            offset += more;
        }
        if (address != static_cast<int>((base + static_cast<int>(offset)) & 0xFFFF)) return false;
        // Up to five bytes, "XX XX XX XX XX", as the field has room for.
        int listed = 0;
        for (std::size_t at = 6; listed < 5 && at + 2 <= line.size(); at += 3) {
            const int hi = HexDigit(line[at]), lo = HexDigit(line[at + 1]);
            if (hi < 0 || lo < 0 || (at + 2 < line.size() && line[at + 2] != ' ')) break;
            if (offset >= body.size() || body[offset] != hi * 16 + lo) return false;
            ++offset;
            ++listed;
        }
        if (listed == 0) return false;
        const std::string_view rest = line.substr(std::min<std::size_t>(line.size(), 6 + 3 * 5));
        string = (listed == 5 && (rest.starts_with("!pet") || rest.starts_with("!scr"))) || rest.starts_with("!fill");
    }
    return string || offset == body.size();
}

}  // namespace korpel::fuzz
