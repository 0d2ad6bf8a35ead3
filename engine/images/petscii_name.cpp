#include "images/petscii_name.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace korpel::images {

namespace {

bool ShownAsItself(std::uint8_t c) { return (c >= 0x20 && c <= 0x5B) || c == 0x5D; }

// The letter a byte shows as, 'A' to 'Z', or 0.
char LetterOf(std::uint8_t c) {
    for (std::uint8_t base : {0x41, 0x61, 0xC1})
        if (c >= base && c < base + 26) return static_cast<char>('A' + (c - base));
    return 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One position of a typed pattern.
struct PatternChar {
    enum Kind { Byte, Letter, AnyOne, Rest } kind;
    std::uint8_t byte = 0;
};

std::vector<PatternChar> ParsePattern(std::string_view pattern) {
    std::vector<PatternChar> out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '*') {
            out.push_back({PatternChar::Rest});
        } else if (c == '?') {
            out.push_back({PatternChar::AnyOne});
        } else if (c == '{' && i + 4 < pattern.size() && pattern[i + 1] == '$' && pattern[i + 4] == '}' &&
                   HexDigit(pattern[i + 2]) >= 0 && HexDigit(pattern[i + 3]) >= 0) {
            out.push_back({PatternChar::Byte,
                           static_cast<std::uint8_t>(HexDigit(pattern[i + 2]) * 16 + HexDigit(pattern[i + 3]))});
            i += 4;
        } else if (c >= 'a' && c <= 'z') {
            out.push_back({PatternChar::Letter, static_cast<std::uint8_t>(c - 'a' + 'A')});
        } else if (c >= 'A' && c <= 'Z') {
            out.push_back({PatternChar::Letter, static_cast<std::uint8_t>(c)});
        } else {
            out.push_back({PatternChar::Byte, static_cast<std::uint8_t>(c)});
        }
    }
    return out;
}

}  // namespace

std::string ReadableName(std::span<const std::uint8_t> petscii) {
    std::string out;
    out.reserve(petscii.size());
    for (std::uint8_t c : petscii) {
        if (const char letter = LetterOf(c)) {
            out += letter;
        } else if (ShownAsItself(c)) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "{$%02X}", c);
            out += escaped;
        }
    }
    return out;
}

void SetEntryName(DirectoryEntry& entry, std::span<const std::uint8_t> stored, std::size_t length) {
    std::copy_n(stored.begin(), entry.name.size(), entry.name.begin());
    entry.nameLength = static_cast<int>(length);
    entry.readable = ReadableName({entry.name.data(), length});
}

bool NameMatches(std::string_view pattern, const DirectoryEntry& entry) {
    const std::vector<PatternChar> parsed = ParsePattern(pattern);
    const int length = entry.nameLength;
    int i = 0;
    for (const PatternChar& p : parsed) {
        if (p.kind == PatternChar::Rest) return true;
        if (i >= length) return false;
        const std::uint8_t c = entry.name[static_cast<std::size_t>(i)];
        if (p.kind == PatternChar::Byte && p.byte != c) return false;
        if (p.kind == PatternChar::Letter && LetterOf(c) != static_cast<char>(p.byte)) return false;
        ++i;
    }
    return i == length;
}

}  // namespace korpel::images
