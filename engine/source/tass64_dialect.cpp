// 64tass (Debian package 64tass, 1.58): its own load address would wrap the
// output at $FFFF, so the source writes the load address as a word and runs
// the body in a .logical block over a flat output, which has no such limit.
// Labels are not case-sensitive by default; the names are made unique
// regardless of case.
// A character in an operand ('A') is encoded as strings are: plain ASCII
// under the default encoding, screen codes between .enc "screen" and
// .enc "none".

#include <array>

#include "source/dialect.h"

namespace korpel::source {

namespace {

constexpr SourceLayout kLayout = {"64tass --flat -o PROGRAM SOURCE", "* = $0000", ".word", ".logical", ".here"};

// Register names of the processors it knows, which an operand may not name.
constexpr std::array<std::string_view, 10> kReserved = {"a", "b", "d", "i", "k", "r", "s", "x", "y", "z"};

}  // namespace

extern const Dialect kTass64Dialect = {
    .id = "64tass", .name = "64tass", .fileType = "64tass source (*.asm)", .extension = "asm",
    .assembler = cpu::Assembler::Tass64, .byteDirective = ".byte",
    .fillDirective = ".fill", .absolute = {"", "@w "}, .zeroPage = {}, .layout = kLayout,
    .elsewhere = {".logical", "", ".here"},
    .cpu = "", .undocumentedCpu = ".cpu \"6502i\"", .reservedWords = kReserved,
    .wordDirective = ".word", .petscii = {".text", PlainTable, "", ""},
    .screen = {".text", TassScreenTable, ".enc \"screen\"", ".enc \"none\""},
    .petsciiChar = {PlainTable},
    .screenChar = {TassScreenTable, "'", "'", "", "", ".enc \"screen\"", ".enc \"none\""},
};

}  // namespace korpel::source
