#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpu/opcode_info.h"
#include "source/text_forms.h"

namespace korpel::source {

// The program as the dialect's layout hooks see it.
struct SourceShape {
    int loadAddress = 0;
    std::int64_t bodyLength = 0;
    bool undocumented = false;  // the source uses undocumented mnemonics
};

// How an operand is forced to one width: text behind the mnemonic and text
// before the operand ("LDA+2 $12", "LDA a:$12").
struct WidthForce {
    std::string_view mnemonicSuffix;
    std::string_view operandPrefix;
};

// Where the body goes: the command that turns the source back into the
// program file, with SOURCE and PROGRAM standing for the two files, and the
// lines that place the body. The body is assembled in a block for its load
// address ("rorg $0801"); past $FFFF a new block starts at $0000.
struct SourceLayout {
    std::string_view command;
    std::string_view origin;      // the output's own start ("org $0000"), or empty
    std::string_view loadWord;    // writes the load address as a word (".word"), or empty
                                  // where the assembler writes it itself
    std::string_view blockStart;  // followed by the block's address
    std::string_view blockEnd;    // ends a block, or empty where the next start does
};

// How a stretch that runs elsewhere than it is loaded is written: the start
// followed by the run address and `startSuffix`; the end, or where `end` is
// empty, `start` again with the address where the bytes lie.
struct RunElsewhere {
    std::string_view start;
    std::string_view startSuffix;
    std::string_view end;
};

// How a byte is written as a character in an operand ("LDA #'A'"): the
// conversion the assembler reads the character with (which character gives
// each byte), the quotes, and what must stand around the instruction for
// that conversion: on its line (ACME's "!ct scr {" and "}") or on lines of
// their own (64tass's ".enc"). Without a table the byte stays a number.
struct CharLiteral {
    const CharTable& (*table)() = nullptr;
    std::string_view open = "'";
    std::string_view close = "'";
    std::string_view linePrefix{};
    std::string_view lineSuffix{};
    std::string_view lineBefore{};
    std::string_view lineAfter{};
};

// One assembler's syntax: the facts as data, and where an assembler needs
// more than the layout's lines, a hook.
struct Dialect {
    std::string_view id;          // the --syntax value
    std::string_view name;        // "ACME"
    std::string_view fileType;    // for save dialogs: "ACME source (*.asm)"
    std::string_view extension;   // without the dot
    cpu::Assembler assembler;          // whose undocumented mnemonics to use
    std::string_view byteDirective;
    std::string_view fillDirective;  // followed by "count, value": a run of equal bytes (ACME
                                     // !fill, 64tass .fill, ca65 .res, dasm ds.b, each as its
                                     // manual gives it)
    WidthForce absolute;          // an address below $100 in an absolute mode
    WidthForce zeroPage{};        // a name the assembler may not know as below $100 yet, in a
                                  // zero-page mode (the analysed listing's; ACME's "+1")
    SourceLayout layout;
    RunElsewhere elsewhere;       // each as its manual gives it: ACME !pseudopc { }, 64tass
                                  // .logical/.here, ca65 .org, dasm rorg
    std::string_view cpu;              // the line that selects the plain 6502, if one is needed
    std::string_view undocumentedCpu;  // the same with the undocumented opcodes on
    std::span<const std::string_view> reservedWords;  // names it would misread, besides the mnemonics

    // Why this dialect cannot give the exact program file, or empty; null
    // where it can for every body.
    std::string (*refusal)(const SourceShape&) = nullptr;
    // Lines before the layout's, after the equates; null for none.
    void (*preamble)(const SourceShape&, std::string& out) = nullptr;
    std::string_view wordDirective;   // a 16-bit little-endian value
    TextForm petscii;                 // PETSCII text as strings
    TextForm screen;                  // screen codes as strings
    std::string_view comment = ";";   // starts a comment that runs to the end of the line
    std::string_view equate{};        // before "NAME = VALUE" where a bare one is no definition
    std::string_view rootLabel{};     // before a label inside a moved block, where its braces would
                                      // otherwise keep the label to themselves
    bool lowerCase = false;           // mnemonics, their width suffix and the index registers in
                                      // lower case, as the assembler's manual writes them
    // Whether the lower-case `lower` is a name the assembler defines itself
    // (a constant of its own), which the source's names avoid; null for none.
    // Unlike `reservedWords` these stay the user's to choose in a project.
    bool (*predefined)(std::string_view lower) = nullptr;
    CharLiteral petsciiChar{};        // an operand's byte as a PETSCII character
    CharLiteral screenChar{};         // the same as a screen code
    // Whether its manual shows an expression grouped in parentheses behind
    // "<" and ">" ("<(L_1018-1)"); where not, such a byte stays a number.
    bool groupsHalves = true;
};

// Why an assembler `name` that writes the load address itself and nothing
// past $FFFF (ACME, Kick Assembler) cannot give this program file, or empty.
std::string RefusalPastTheTop(std::string_view name, const SourceShape& shape);

// The lines of a dialect's layout: before the body, where the addresses wrap
// past $FFFF, after the body.
void BeginBody(const Dialect& dialect, const SourceShape& shape, std::string& out);
void WrapBody(const Dialect& dialect, std::string& out);
void EndBody(const Dialect& dialect, std::string& out);

}  // namespace korpel::source
