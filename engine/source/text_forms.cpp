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
// - Kick Assembler's .text converts by its .encoding (Kick Assembler
//   Reference Manual, 3.7 "Encoding"): "petscii_upper" is the PETSCII of
//   the upper-case set, where 'A'-'Z' are $41-$5A; "screencode_mixed", its
//   default, is the screen codes of the mixed set, where 'a'-'z' are
//   $01-$1A and 'A'-'Z' $41-$5A. Both give the digits, the blank and the
//   punctuation of $20-$3F themselves, as PETSCII and screen codes share
//   those. The manual gives no byte for anything else (the other case,
//   '@', '[' and the like), so those are written as bytes; so are '/' and
//   ';', which start its comments and separate its statements.

#include "source/text_forms.h"

#include <vector>

namespace korpel::source {

namespace {

// `convert` gives a character's byte, or -1 where no string is to give it.
CharTable Inverted(int (*convert)(int)) {
    CharTable table{};
    for (int c = 0x20; c < 0x7F; ++c) {
        if (c == '"' || c == '\\') continue;
        const int byte = convert(c);
        if (byte >= 0) table[static_cast<std::size_t>(byte & 0xFF)] = static_cast<char>(c);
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

// The characters Kick Assembler's encodings give alike: the blank, the
// digits and the punctuation of $20-$3F, less its comment and statement marks.
bool KickShared(int c) { return c >= 0x20 && c <= 0x3F && c != '/' && c != ';'; }

int KickPetsciiUpper(int c) {
    if (c >= 'A' && c <= 'Z') return c;
    return KickShared(c) ? c : -1;
}

int KickScreenMixed(int c) {
    if (c >= 'a' && c <= 'z') return c - 0x60;
    if (c >= 'A' && c <= 'Z') return c;
    return KickShared(c) ? c : -1;
}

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

const CharTable& KickPetsciiUpperTable() {
    static const CharTable table = Inverted(KickPetsciiUpper);
    return table;
}

const CharTable& KickScreenMixedTable() {
    static const CharTable table = Inverted(KickScreenMixed);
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
