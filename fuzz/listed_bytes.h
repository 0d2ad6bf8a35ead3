#pragma once

// Reads a listing back: with the address and raw-byte columns on, each line
// that starts with four hex digits and two blanks gives an address and the
// bytes it lists. The listing accounts for the body when those lines, front
// to back, list exactly the body's bytes, each once, each at its address
// (which wraps past $FFFF).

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
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.size() < 8 || line[4] != ' ' || line[5] != ' ') continue;
        int address = 0;
        bool hex = true;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(line[static_cast<std::size_t>(i)]);
            hex = hex && d >= 0;
            address = address * 16 + d;
        }
        if (!hex) continue;
        if (address != static_cast<int>((load + offset) & 0xFFFF)) return false;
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
    }
    return offset == body.size();
}

}  // namespace korpel::fuzz
