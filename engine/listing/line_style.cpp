#include "listing/line_style.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace korpel::listing {

namespace {

// Widths of the listing's fixed columns.
constexpr int kAddressField = 6;
constexpr int kRawByteField = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void StyleListingLine(const char* line, int length, bool addresses, bool rawBytes, char* styles) {
    std::memset(styles, kStyleDefault, static_cast<std::size_t>(length));
    if (length == 0) return;
    auto fill = [&](int from, int to, ListingStyle style) {
        for (int i = std::max(0, from); i < std::min(length, to); ++i) styles[i] = static_cast<char>(style);
    };
    // A comment runs from its ';' to the end of the line.
    int end = length;
    if (const void* semicolon = std::memchr(line, ';', static_cast<std::size_t>(length))) {
        end = static_cast<int>(static_cast<const char*>(semicolon) - line);
        fill(end, length, kStyleComment);
    }
    if (line[0] == '*' || line[0] == '.') {
        fill(0, end, kStyleDirective);
        return;
    }
    if (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_') {
        // An equate of the analysed listing: "CHROUT = $FFD2".
        int name = 0;
        while (name < end && (std::isalnum(static_cast<unsigned char>(line[name])) || line[name] == '_')) ++name;
        int equals = name;
        while (equals < end && IsBlank(line[equals])) ++equals;
        if (equals < end && line[equals] == '=') {
            fill(0, name, kStyleLabel);
            fill(equals, end, kStyleOperand);
            return;
        }
    }
    int pos = 0;
    if (!IsBlank(line[0])) {
        // A label stands alone at the start of its line, ending in ':'.
        int word = 0;
        while (word < end && !IsBlank(line[word])) ++word;
        if (word > 0 && line[word - 1] == ':') {
            fill(0, word, kStyleLabel);
            pos = word;
        }
    }
    if (pos == 0) {
        if (addresses) {
            fill(0, std::min(end, 4), kStyleAddress);
            pos = kAddressField;
        } else {
            // Items of an analysed listing stand indented in its place.
            while (pos < end && IsBlank(line[pos])) ++pos;
        }
        if (rawBytes) {
            fill(pos, std::min(end, pos + kRawByteField), kStyleRawBytes);
            pos += kRawByteField;
        }
    }
    while (pos < end && IsBlank(line[pos])) ++pos;
    int word = pos;
    while (word < end && !IsBlank(line[word])) ++word;
    fill(pos, word, pos < end && (line[pos] == '.' || line[pos] == '!') ? kStyleDirective : kStyleMnemonic);
    int operand = word;
    while (operand < end && IsBlank(line[operand])) ++operand;
    int last = end;
    while (last > operand && IsBlank(line[last - 1])) --last;
    fill(operand, last, kStyleOperand);
}

}  // namespace korpel::listing
