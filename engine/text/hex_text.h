#pragma once

#include <array>
#include <cstring>
#include <string>

namespace korpel::text {

// Upper-case hex digits, as listings, sources and messages write numbers.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The two digits of every byte value, in a row: listings write a few for
// every line.
inline constexpr auto kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (int value = 0; value < 256; ++value) {
        pairs[2 * value] = kHexDigits[value >> 4];
        pairs[2 * value + 1] = kHexDigits[value & 0xF];
    }
    return pairs;
}();

// Two and four hex digits of `value` at `p`; returns the place behind them.
inline char* PutHex2(char* p, unsigned value) {
    std::memcpy(p, &kHexPairs[2 * (value & 0xFF)], 2);
    return p + 2;
}
inline char* PutHex4(char* p, unsigned value) { return PutHex2(PutHex2(p, (value >> 8) & 0xFF), value & 0xFF); }

// The low `digits` hex digits of `value` appended to `out`, without a "$".
inline void AppendHex(std::string& out, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

// "$0801", "$12": a "$" and the low `digits` hex digits of `value`.
inline std::string Hex(unsigned value, int digits) {
    std::string text(1, '$');
    AppendHex(text, value, digits);
    return text;
}

}  // namespace korpel::text
