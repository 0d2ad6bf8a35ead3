// 64tass (Debian package 64tass, 1.58): its own load address would wrap the
// output at $FFFF, so the source writes the load address as a word and runs
// the body in a .logical block over a flat output, which has no such limit.
// Labels are not case-sensitive by default; the names are made unique
// regardless of case.

#include <array>

#include "export/dialect.h"
#include "export/source_text.h"

namespace korpel::source {

namespace {

std::string Command(const SourceShape&) { return "64tass --flat -o PROGRAM SOURCE"; }

std::string Refusal(const SourceShape&) { return {}; }

void Begin(const SourceShape& shape, std::string& out) {
    const std::string load = Hex(static_cast<unsigned>(shape.loadAddress), 4);
    PutLine(out, "* = $0000");
    PutLine(out, ".word " + load, "load address");
    PutLine(out, ".logical " + load);
}

void Wrap(std::string& out) {
    PutLine(out, ".here");
    PutLine(out, ".logical $0000", "past $FFFF the addresses start again at $0000");
}

void End(std::string& out) { PutLine(out, ".here"); }

// Register names of the processors it knows, which an operand may not name.
constexpr std::array<std::string_view, 10> kReserved = {"a", "b", "d", "i", "k", "r", "s", "x", "y", "z"};

}  // namespace

extern const Dialect kTass64Dialect = {
    .id = "64tass",
    .name = "64tass",
    .fileType = "64tass source (*.asm)",
    .extension = "asm",
    .assembler = Assembler::Tass64,
    .byteDirective = ".byte",
    .absolute = {"", "@w "},
    .cpu = "",
    .undocumentedCpu = ".cpu \"6502i\"",
    .reservedWords = kReserved,
    .command = Command,
    .refusal = Refusal,
    .begin = Begin,
    .wrap = Wrap,
    .end = End,
};

}  // namespace korpel::source
