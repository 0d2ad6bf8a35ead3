// Kick Assembler 5 (not a Debian package), written to its manual, the Kick
// Assembler Reference Manual by Mads Nielsen; the sections named below are
// its. "java -jar KickAss.jar SOURCE -o PROGRAM" writes a .prg whose load
// address is where the source's one memory block starts (2.1, A.1 "-o"), and
// its memory ends at $FFFF (A.1 "-maxaddr", 65535 by default): an empty body
// and one running past $FFFF are refused, as ACME's are.
//
// - Comments are "//" and "/* */" only; ";" separates statements (3.1, 3.10).
// - "* = $0801" places the block (3.5); ".pseudopc $C000 { }" runs a stretch
//   elsewhere (3.5). The braces may make a scope of their own (4.3, 9.1), so
//   a label inside is written "@name:", which puts it in the root scope
//   (9.5), where every other line finds it.
// - ".byte", ".word", ".fill COUNT, VALUE" and ".text" as in 3.6; ".text"
//   converts by ".encoding" (3.7; the tables are in text_forms.cpp).
// - Labels end in ':'; ".label NAME = VALUE" defines a name before any use
//   (3.4, 4.2). A name not yet resolved in the first pass is taken as 16 bits
//   (3.2, footnote; 3.4), which is why zero-page names are defined at the top.
// - An operand below $100 takes the zero-page form where there is one; ".abs"
//   behind the mnemonic forces the absolute one (3.2).
// - The default instruction set is "_6502", the documented opcodes and the
//   illegal ones (3.1, A.3.2); the mnemonics are written in lower case, as
//   the manual writes them throughout.
// - Names the assembler defines itself, which the source's may not take: the
//   colour constants (14.4), the opcode constants, a mnemonic in upper case
//   with "_" and a mode behind it (14.3), the argument types of pseudo
//   commands (7.3), the math constants PI and E (4.8), true, false and null
//   (5.1, 5.3), cmdLineVars (A.1 ":name=") and the bare words of its script
//   language, else and var (5.2, 4.2). Its functions and macros live
//   in namespaces apart from the labels (9.2), but the source avoids their
//   names too, as a reader would misread them.

#include <algorithm>
#include <array>
#include <string>

#include "cpu/instruction_set.h"
#include "cpu/undocumented_opcodes.h"
#include "source/dialect.h"

namespace korpel::source {

namespace {

std::string Refusal(const SourceShape& shape) { return RefusalPastTheTop("Kick Assembler", shape); }

constexpr SourceLayout kLayout = {"java -jar KickAss.jar SOURCE -o PROGRAM", "", "", "* =", ""};

// Its directives start with '.', and the mnemonics of the others cover its
// own but two (anc2, sbc2, which Predefined keeps out of the source's names
// while a project may still use them).
constexpr std::array<std::string_view, 0> kReserved = {};

// In lower case, as the names are compared.
constexpr std::string_view kPredefinedNames[] = {
    // 14.4 Colour Constants
    "black", "white", "red", "cyan", "purple", "green", "blue", "yellow", "orange", "brown", "light_red",
    "dark_gray", "dark_grey", "gray", "grey", "light_green", "light_blue", "light_gray", "light_grey",
    // 7.3 argument types of pseudo commands
    "at_absolute", "at_absolutex", "at_absolutey", "at_immediate", "at_indirect", "at_izeropagex",
    "at_izeropagey", "at_none",
    // 4.8 Math Constants; boolean and null values; the command line's
    // variables; the words of its script that stand without a dot (5.2, 4.2)
    "pi", "e", "true", "false", "null", "cmdlinevars", "else", "var",
    // functions (4.6, 4.8, 6, 12, 14) and the standard macros (14.2)
    "abs", "acos", "asin", "atan", "atan2", "cbrt", "ceil", "cos", "cosh", "exp", "expm1", "floor", "hypot",
    "ieeeremainder", "log", "log10", "log1p", "max", "min", "mod", "pow", "random", "round", "signum", "sin",
    "sinh", "sqrt", "tan", "tanh", "todegrees", "toradians", "tointstring", "tobinarystring", "tooctalstring",
    "tohexstring", "list", "hashtable", "vector", "matrix", "rotationmatrix", "scalematrix", "movematrix",
    "perspectivematrix", "cmdargument", "createfile", "loadbinary", "loadpicture", "loadsid", "getpath",
    "getfilename", "getnamespace", "asmcommandsize", "basicupstart", "basicupstart2",
};

// 14.3: the opcode constants' modes, behind "_".
constexpr std::string_view kOpcodeModes[] = {"imm", "zp", "zpx", "zpy", "izpx", "izpy", "abs", "absx", "absy", "ind", "rel"};

bool IsMnemonic(std::string_view lower) {
    auto same = [&](const char* name) {
        const std::string_view upper(name);
        if (upper.size() != lower.size()) return false;
        for (std::size_t i = 0; i < upper.size(); ++i)
            if (lower[i] != static_cast<char>(upper[i] | 0x20)) return false;
        return true;
    };
    for (const char* mnemonic : cpu::MnemonicTable)
        if (same(mnemonic)) return true;
    for (const cpu::UndocumentedOpcode& row : cpu::UndocumentedTable)
        if (row.kickass && lower == row.kickass) return true;
    // The aliases of A.3.2's table that the column above does not use.
    constexpr std::string_view kAliases[] = {"ahx", "asr", "axs", "dcm", "ins", "isb", "lae", "lds", "xaa", "shs"};
    return std::find(std::begin(kAliases), std::end(kAliases), lower) != std::end(kAliases);
}

bool Predefined(std::string_view lower) {
    if (lower == "anc2" || lower == "sbc2") return true;
    if (std::find(std::begin(kPredefinedNames), std::end(kPredefinedNames), lower) != std::end(kPredefinedNames))
        return true;
    const std::size_t bar = lower.rfind('_');
    if (bar == std::string_view::npos) return false;
    const std::string_view mode = lower.substr(bar + 1);
    return IsMnemonic(lower.substr(0, bar)) &&
           std::find(std::begin(kOpcodeModes), std::end(kOpcodeModes), mode) != std::end(kOpcodeModes);
}

}  // namespace

extern const Dialect kKickAssDialect = {
    .id = "kickass", .name = "Kick Assembler", .fileType = "Kick Assembler source (*.asm)", .extension = "asm",
    .assembler = cpu::Assembler::KickAss, .byteDirective = ".byte",
    .fillDirective = ".fill", .absolute = {".abs", ""}, .zeroPage = {".zp", ""}, .layout = kLayout,
    .elsewhere = {".pseudopc", " {", "}"},
    .cpu = "", .undocumentedCpu = ".cpu _6502", .reservedWords = kReserved, .refusal = Refusal,
    .wordDirective = ".word",
    .petscii = {".text", KickPetsciiUpperTable, ".encoding \"petscii_upper\"", ""},
    .screen = {".text", KickScreenMixedTable, ".encoding \"screencode_mixed\"", ""},
    .comment = "//", .equate = ".label ", .rootLabel = "@", .lowerCase = true, .predefined = Predefined,
    .groupsHalves = false,
};

}  // namespace korpel::source
