// ca65 and ld65 (Debian package cc65, 2.19) with the linker's plain "none"
// target. The command calls the two itself rather than cl65, which tells a
// source by its extension and refuses one not named .s: the source writes the load address as a word and places the
// body with .org, so no linker configuration is needed. The target's one
// memory area is sized by two weak symbols, which the source exports large
// enough for the whole file.
// A character constant ('A') is its ASCII code without a character map;
// ca65 has no screen codes of its own.

#include <algorithm>
#include <array>
#include <string>

#include "source/dialect.h"
#include "source/source_text.h"

namespace korpel::source {

namespace {

// The "none" target's one memory area runs from $1000 to __STACKSTART__ -
// __STACKSIZE__. With the start at $FFFF and no stack it holds $EFFF bytes;
// a longer file gets a negative stack size, which ca65 warns about and the
// linker takes as it is.
constexpr std::int64_t kMemoryStart = 0x1000;

void Preamble(const SourceShape& shape, std::string& out) {
    const std::int64_t room = 0xFFFF - kMemoryStart;
    const std::int64_t stackSize = std::min<std::int64_t>(0, room - (2 + shape.bodyLength));
    out += "; The linker's \"none\" memory area, made large enough for the whole file\n";
    PutLine(out, ".export __STACKSIZE__: absolute = " + std::to_string(stackSize));
    PutLine(out, ".export __STACKSTART__: absolute = $FFFF");
}

// Each .org starts a block of its own.
constexpr SourceLayout kLayout = {"ca65 -t none -o PROGRAM.o SOURCE && ld65 -t none -o PROGRAM PROGRAM.o", "",
                                  ".word", ".org", ""};

// Register names, which an operand may not use as a label.
constexpr std::array<std::string_view, 5> kReserved = {"a", "s", "x", "y", "z"};

}  // namespace

extern const Dialect kCa65Dialect = {
    .id = "ca65", .name = "ca65", .fileType = "ca65 source (*.s)", .extension = "s",
    .assembler = cpu::Assembler::Ca65, .byteDirective = ".byte",
    .fillDirective = ".res", .absolute = {"", "a:"}, .zeroPage = {}, .layout = kLayout,
    .elsewhere = {".org", "", ""},
    .cpu = "", .undocumentedCpu = ".setcpu \"6502X\"", .reservedWords = kReserved, .preamble = Preamble,
    .wordDirective = ".word", .petscii = {".byte", PlainTable, "", ""}, .screen = {},
    .petsciiChar = {PlainTable},
};

}  // namespace korpel::source
