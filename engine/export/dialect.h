#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpu/opcode_info.h"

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

// One assembler's syntax: the facts as data, the layout around the body as a
// few hooks. Every text is checked by assembling with the real assembler.
struct Dialect {
    std::string_view id;          // the --syntax value
    std::string_view name;        // "ACME"
    std::string_view fileType;    // for save dialogs: "ACME source (*.asm)"
    std::string_view extension;   // without the dot
    Assembler assembler;          // whose undocumented mnemonics to use
    std::string_view byteDirective;
    WidthForce absolute;          // an address below $100 in an absolute mode
    std::string_view cpu;              // the line that selects the plain 6502, if one is needed
    std::string_view undocumentedCpu;  // the same with the undocumented opcodes on
    std::span<const std::string_view> reservedWords;  // names it would misread, besides the mnemonics

    // The command that turns the source back into the program file, with
    // SOURCE and PROGRAM standing for the two files.
    std::string (*command)(const SourceShape&);
    // Why this dialect cannot give the exact program file, or empty.
    std::string (*refusal)(const SourceShape&);
    // Lines after the equates, before the body: origin, load address.
    void (*begin)(const SourceShape&, std::string& out);
    // The next byte lies at $0000 again after $FFFF.
    void (*wrap)(std::string& out);
    // Lines after the body.
    void (*end)(std::string& out);
};

}  // namespace korpel::source
