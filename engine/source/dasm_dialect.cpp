// dasm (Debian package dasm, 2.20): raw output (-f3) from an origin of $0000,
// with the load address written as a word and the body placed by rorg, so an
// empty body and one running past $FFFF come out exact. It takes its
// undocumented mnemonics under the plain 6502.
// A character constant is a quote and the character, without a closing
// quote ('A), taken as its ASCII code.

#include "source/dialect.h"

namespace korpel::source {

namespace {

constexpr SourceLayout kLayout = {"dasm SOURCE -f3 -oPROGRAM", "org $0000", ".word", "rorg", "rend"};

// Its directives, which it also reads without the dot.
constexpr std::string_view kReserved[] = {
    "align", "byte", "dc", "ds", "dv", "echo", "eif", "else", "end", "endif", "endm", "eqm",
    "equ", "err", "hex", "if", "ifconst", "ifnconst", "incbin", "incdir", "include", "list",
    "long", "mac", "macro", "mexit", "org", "processor", "rend", "repeat", "repend", "rorg",
    "seg", "set", "setstr", "subroutine", "trace", "word",
};

}  // namespace

extern const Dialect kDasmDialect = {
    .id = "dasm", .name = "dasm", .fileType = "dasm source (*.asm)", .extension = "asm",
    .assembler = cpu::Assembler::Dasm, .byteDirective = ".byte",
    .fillDirective = "ds.b", .absolute = {".w", ""}, .zeroPage = {}, .layout = kLayout,
    .elsewhere = {"rorg", "", ""},
    .cpu = "processor 6502", .undocumentedCpu = "processor 6502", .reservedWords = kReserved,
    .wordDirective = ".word", .petscii = {".byte", PlainTable, "", ""}, .screen = {},
    .petsciiChar = {PlainTable, "'", ""},
};

}  // namespace korpel::source
