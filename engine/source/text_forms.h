#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korpel::source {

// How an assembler's string directive turns the characters of a string into
// bytes: for each byte, the printable ASCII character that gives it, or 0
// where none does. '"' and '\' are never used, so no dialect's quoting or
// escapes come into it.
using CharTable = std::array<char, 256>;

const CharTable& AcmePetsciiTable();  // ACME's !pet
const CharTable& AcmeScreenTable();   // ACME's !scr
const CharTable& PlainTable();        // ASCII as it is: 64tass's .text, ca65's and dasm's .byte
const CharTable& TassScreenTable();   // 64tass's .text under .enc "screen"
const CharTable& KickPetsciiUpperTable();  // Kick Assembler's .text under .encoding "petscii_upper"
const CharTable& KickScreenMixedTable();   // Kick Assembler's .text under .encoding "screencode_mixed"

// One form of text in an assembler: the directive that takes a string, the
// table it converts with, and lines around a run of it (64tass's ".enc").
// An empty directive: the assembler has no such form, and the bytes are
// written as bytes.
struct TextForm {
    std::string_view directive;
    const CharTable& (*table)() = nullptr;
    std::string_view before;
    std::string_view after;
};

// A stretch of text's bytes cut into what a string gives and what it does
// not: `text` is the string (without quotes) when `isString`, else empty.
struct TextPiece {
    std::size_t offset = 0;  // into the bytes
    std::size_t length = 0;
    bool isString = false;
    std::string text;
};

// Cuts `bytes` into strings and runs of other bytes; a run of bytes is at
// most `mostBytes` long.
std::vector<TextPiece> CutText(std::span<const std::uint8_t> bytes, const CharTable& table, std::size_t mostBytes);

}  // namespace korpel::source
