// ACME (Debian package acme, 0.97): "--format cbm" writes the load address
// itself, but only for what lies between the origin and $FFFF, and an empty
// program comes out as two zero bytes; both are refused rather than written
// wrong.
// A character in an operand ('a') is converted by the current table, raw
// unless "!convtab" says otherwise; "!ct scr { ... }" switches to screen
// codes for a block, which may stand on one line (docs/AllPOs.txt).

#include <array>

#include "source/dialect.h"

namespace korpel::source {

namespace {

std::string Refusal(const SourceShape& shape) { return RefusalPastTheTop("ACME", shape); }

// The one block starts at the origin; the load address is the assembler's.
constexpr SourceLayout kLayout = {"acme --format cbm -o PROGRAM SOURCE", "", "", "* =", ""};

// "!byte" and friends start with "!", so only the registers are at risk.
constexpr std::array<std::string_view, 0> kReserved = {};

}  // namespace

extern const Dialect kAcmeDialect = {
    .id = "acme", .name = "ACME", .fileType = "ACME source (*.asm)", .extension = "asm",
    .assembler = cpu::Assembler::Acme, .byteDirective = "!byte",
    .fillDirective = "!fill", .absolute = {"+2", ""}, .zeroPage = {"+1", ""}, .layout = kLayout,
    .elsewhere = {"!pseudopc", " {", "}"},
    .cpu = "", .undocumentedCpu = "!cpu 6510", .reservedWords = kReserved, .refusal = Refusal,
    .wordDirective = "!word", .petscii = {"!pet", AcmePetsciiTable, "", ""},
    .screen = {"!scr", AcmeScreenTable, "", ""},
    .petsciiChar = {PlainTable},
    .screenChar = {AcmeScreenTable, "'", "'", "!ct scr { ", " }"},
};

}  // namespace korpel::source
