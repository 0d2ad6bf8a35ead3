// The string conversions of the assemblers, as their manuals give them and
// as the installed assemblers (ACME 0.97, 64tass 1.58, ca65 2.19 with
// "-t none", dasm 2.20) were seen to assemble every printable character:
// - ACME's !pet swaps the cases: 'a'-'z' give $41-$5A, 'A'-'Z' give
//   $C1-$DA, every other character itself.
// - ACME's !scr: '@' and 'a'-'z' give $00-$1A, '[' to '_' give $1B-$1F,
//   '`' gives $40, every other character (the capitals too) itself.
// - 64tass's "screen" encoding: '@' to '_' give $00-$1F, '`' to '~' give
//   $40-$5E, the rest itself.
// - 64tass's default encoding, ca65 without a character map and dasm take
//   each character as its ASCII code.

#include "source/text_forms.h"

#include <vector>

namespace korpel::source {

namespace {

CharTable Inverted(int (*convert)(int)) {
    CharTable table{};
    for (int c = 0x20; c < 0x7F; ++c) {
        if (c == '"' || c == '\\') continue;
        table[static_cast<std::size_t>(convert(c) & 0xFF)] = static_cast<char>(c);
    }
    return table;
}

int AcmePetscii(int c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 'A' && c <= 'Z') return c + 0x80;
    return c;
}

int AcmeScreen(int c) {
    if (c == '@') return 0;
    if (c >= 'a' && c <= 'z') return c - 0x60;
    if (c >= '[' && c <= '_') return c - 0x40;
    if (c == '`') return 0x40;
    return c;
}

int TassScreen(int c) {
    if (c >= 0x40 && c <= 0x5F) return c - 0x40;
    if (c >= 0x60 && c <= 0x7E) return c - 0x20;
    return c;
}

int Plain(int c) { return c; }

}  // namespace

const CharTable& AcmePetsciiTable() {
    static const CharTable table = Inverted(AcmePetscii);
    return table;
}

const CharTable& AcmeScreenTable() {
    static const CharTable table = Inverted(AcmeScreen);
    return table;
}

const CharTable& PlainTable() {
    static const CharTable table = Inverted(Plain);
    return table;
}

const CharTable& TassScreenTable() {
    static const CharTable table = Inverted(TassScreen);
    return table;
}

std::vector<TextPiece> CutText(std::span<const std::uint8_t> bytes, const CharTable& table, std::size_t mostBytes) {
    std::vector<TextPiece> pieces;
    for (std::size_t i = 0; i < bytes.size();) {
        const bool isString = table[bytes[i]] != 0;
        TextPiece piece;
        piece.offset = i;
        piece.isString = isString;
        std::size_t end = i;
        while (end < bytes.size() && (table[bytes[end]] != 0) == isString && (isString || end - i < mostBytes)) {
            if (isString) piece.text += table[bytes[end]];
            ++end;
        }
        piece.length = end - i;
        pieces.push_back(std::move(piece));
        i = end;
    }
    return pieces;
}

}  // namespace korpel::source
