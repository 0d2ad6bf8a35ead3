// Kick Assembler's source, one rule of its manual at a time. Kick Assembler is
// no Debian package, so each expected source below was written by hand from
// the Kick Assembler Reference Manual (Mads Nielsen), the section named in
// each case's comment; the round trips run it through the manual's model
// (kickass_model.h) besides.

#include <gtest/gtest.h>

#include <map>

#include "cpu/opcode_info.h"
#include "cpu/undocumented_opcodes.h"
#include "kickass_model.h"
#include "round_trip.h"
#include "source/dialects.h"
#include "source/source_names.h"

namespace korpel {
namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using test::Bytes;

const source::Dialect& KickAss() { return *source::FindDialect("kickass"); }

// The heading every fixture starts with: the command (2.1, A.1 "-o") in a
// "//" comment (3.10).
std::string Heading(int load, std::size_t bytes) {
    char address[8];
    std::snprintf(address, sizeof address, "$%04X", load);
    return "// java -jar KickAss.jar SOURCE -o PROGRAM\n"
           "// Kick Assembler source of test.prg, written by Korpel\n"
           "// Options: --syntax kickass\n"
           "// Load address " + std::string(address) + ", " + std::to_string(bytes) + " bytes\n";
}

using test::Code;
using test::Program;

Item Kind(ItemKind kind, std::int64_t offset, std::uint32_t length, int target = -1) {
    return {offset, length, kind, target, {}};
}

struct Fixture {
    const char* rule;
    Bytes body;
    AnalysedProgram program;
    std::string expected;
};

void CheckFixture(const Fixture& f) {
    SCOPED_TRACE(f.rule);
    const std::string text = test::SourceOf(f.program, f.body, KickAss());
    EXPECT_EQ(text, f.expected);
    // The model of the manual assembles the fixture to the program file.
    const test::KickAssembly assembly = test::AssembleAsKickAssembler(f.expected);
    EXPECT_TRUE(assembly.ok) << assembly.log;
    EXPECT_EQ(assembly.file, test::ProgramFileOf(f.program.loadAddress, f.body));
}

TEST(KickAssemblerSource, TheProgramCounterStartsTheBodyAndTheMnemonicsAreInLowerCase) {
    // 3.5 Memory Directives ("* = $4000"), 3.1 Mnemonics (as the manual
    // writes them), 3.10 Comments.
    const Bytes body = {0xA9, 0x00, 0x60};
    CheckFixture({"3.5", body, test::LinearProgram(body, 0xC000, false),
                  Heading(0xC000, 3) + "\n"
                                       "        * = $C000\n"
                                       "        lda #$00\n"
                                       "        rts\n"});
}

TEST(KickAssemblerSource, AZeroPageAddressInAnAbsoluteModeIsForcedWithAbs) {
    // 3.2 Argument Types: "lda $0030" would be the zero-page form; ".abs"
    // behind the mnemonic forces the absolute one; index registers as
    // "lda $1000,x".
    const Bytes body = {0xAD, 0x12, 0x00, 0xBD, 0x34, 0x00, 0x60};
    CheckFixture({"3.2", body, test::LinearProgram(body, 0xC000, false),
                  Heading(0xC000, 7) + "\n"
                                       "        * = $C000\n"
                                       "        lda.abs $0012\n"
                                       "        lda.abs $0034,x\n"
                                       "        rts\n"});
}

TEST(KickAssemblerSource, NamesAreLabelsDefinedBeforeTheirUseAndLabelsEndInAColon) {
    // 3.4 Labels ("loop:"), 4.2 ".label zpLabel = $10", and 3.2's footnote:
    // a name not known in the first pass is taken as 16 bits, so the
    // zero-page names come first.
    const Bytes body = {0xA5, 0xFB, 0x85, 0x90, 0x20, 0xD2, 0xFF, 0x4C, 0x00, 0xC0};
    const AnalysedProgram program =
        Program(0xC000, body, {Code(0, 2, 0xFB), Code(2, 2, 0x90), Code(4, 3, 0xFFD2), Code(7, 3, 0xC000)},
                {{"L_C000", 0xC000, 0}}, {{"STATUS", 0x90}, {"FREEZP", 0xFB}, {"CHROUT", 0xFFD2, 3}});
    CheckFixture({"3.4", body, program,
                  Heading(0xC000, 10) + "\n"
                                        ".label STATUS = $90\n"
                                        ".label FREEZP = $FB\n"
                                        ".label CHROUT = $FFD2\n"
                                        "\n"
                                        "        * = $C000\n"
                                        "L_C000:\n"
                                        "        lda FREEZP\n"
                                        "        sta STATUS\n"
                                        "        jsr CHROUT\n"
                                        "        jmp L_C000\n"});
}

TEST(KickAssemblerSource, TheIllegalOpcodesTakeItsOwnNamesAndAJamGoesAsABytes) {
    // 3.1 and A.3.2 Illegal 6502 Mnemonics: "_6502" is the default set;
    // anc2 ($2B), sbc2 ($EB), lxa, ane, sbx, sha; no name for a JAM.
    const Bytes body = {0x2B, 0x12, 0xEB, 0x34, 0xAB, 0x56, 0x8B, 0x78, 0xCB, 0x9A, 0x93, 0xF0, 0x02, 0x60};
    CheckFixture({"A.3.2", body, test::LinearProgram(body, 0xC000, true),
                  Heading(0xC000, 14) + "\n"
                                        "        .cpu _6502\n"
                                        "\n"
                                        "        * = $C000\n"
                                        "        anc2 #$12\n"
                                        "        sbc2 #$34\n"
                                        "        lxa #$56\n"
                                        "        ane #$78\n"
                                        "        sbx #$9A\n"
                                        "        sha ($F0),y\n"
                                        "        .byte $02               // JAM: no Kick Assembler mnemonic gives $02\n"
                                        "        rts\n"});
}

TEST(KickAssemblerSource, TextSetsItsEncodingAndWritesAsBytesWhatTheManualGivesNoCharacterFor) {
    // 3.6 Data Directives (.text, .word, .fill 5, 0) and 3.7 Encoding:
    // "petscii_upper" gives 'A'-'Z' as $41-$5A, "screencode_mixed" 'a'-'z'
    // as $01-$1A and 'A'-'Z' as $41-$5A; '/' starts a comment (3.10), $C1 has
    // no character in petscii_upper.
    const Bytes body = {'H', 'I', ',', ' ', 'Y', 'O', 'U', 'A', '/', 'B', 0xC1, 0x08, 0x09, 0x20, 0x41,
                        0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    AnalysedProgram program = Program(0xC000, body,
                                      {Kind(ItemKind::Text, 0, 7), Kind(ItemKind::Text, 7, 4),
                                       Kind(ItemKind::ScreenText, 11, 4), Kind(ItemKind::Word, 15, 2, 0xC000),
                                       Kind(ItemKind::Fill, 17, 10)},
                                      {{"L_C000", 0xC000, 0}});
    CheckFixture({"3.7", body, program,
                  Heading(0xC000, body.size()) + "\n"
                                                 "        * = $C000\n"
                                                 "L_C000:\n"
                                                 "        .encoding \"petscii_upper\"\n"
                                                 "        .text \"HI, YOU\"\n"
                                                 "        .encoding \"petscii_upper\"\n"
                                                 "        .text \"A\"\n"
                                                 "        .byte $2F\n"
                                                 "        .text \"B\"\n"
                                                 "        .byte $C1\n"
                                                 "        .encoding \"screencode_mixed\"\n"
                                                 "        .text \"hi A\"\n"
                                                 "        .word L_C000\n"
                                                 "        .fill 10, $FF\n"});
}

TEST(KickAssemblerSource, AMovedBlockIsAPseudopcWhoseLabelsBelongToTheRootScope) {
    // 3.5 ".pseudopc $2000 { }"; its braces may be a scope (4.3), so its
    // labels are written "@name:" (9.5), in the root scope where the jump
    // before the block finds them.
    const Bytes body = {0x4C, 0x00, 0xC0, 0xA9, 0x01, 0x60};
    AnalysedProgram program = Program(0x0801, body, {Code(0, 3, 0xC000), Code(3, 2), Code(5, 1)}, {{"L_C000", 0xC000, 3}});
    program.moved.push_back({3, 3, 0xC000});
    CheckFixture({"3.5 .pseudopc", body, program,
                  Heading(0x0801, 6) +
                      "// $0804-$0806 is copied to $C000-$C002 and written where it runs\n"
                      "\n"
                      "        * = $0801\n"
                      "        jmp L_C000\n"
                      "        .pseudopc $C000 {\n"
                      "@L_C000:\n"
                      "        lda #$01\n"
                      "        rts\n"
                      "        }\n"});
}

TEST(KickAssemblerSource, NamesTheAssemblerDefinesItselfAreChangedButStayTheUsersInAProject) {
    // 14.4 Colour Constants (BLACK), 14.3 Opcode Constants (LDA_IMM), 4.8
    // Math Constants (PI), A.3.2's anc2: the assembler's own names.
    const Bytes body = {0x8D, 0x20, 0xD0, 0x4C, 0x00, 0xC0, 0x4C, 0x06, 0xC0, 0x60};
    AnalysedProgram program =
        Program(0xC000, body, {Code(0, 3, 0xD020), Code(3, 3, 0xC000), Code(6, 3, 0xC006), Code(9, 1)},
                {{"PI", 0xC000, 0}, {"LDA_IMM", 0xC006, 6}, {"anc2", 0xC009, 9}},
                {{"BLACK", 0xD020, 1, true}});
    CheckFixture({"14.3, 14.4", body, program,
                  Heading(0xC000, body.size()) + "\n"
                                                 ".label BLACK_ = $D020\n"
                                                 "\n"
                                                 "        * = $C000\n"
                                                 "PI_:\n"
                                                 "        sta BLACK_\n"
                                                 "        jmp PI_\n"
                                                 "LDA_IMM_:\n"
                                                 "        jmp LDA_IMM_\n"
                                                 "anc2_:\n"
                                                 "        rts\n"});
    // A project keeps them: they are no mnemonic, register or directive of
    // the assemblers that project names have always been checked against.
    for (const char* name : {"BLACK", "LDA_IMM", "PI", "anc2"}) EXPECT_FALSE(source::ReservedInAnyDialect(name)) << name;
}

// The manual's opcode tables, typed into the model, and the product's: every
// documented opcode the same, and the Kick Assembler column of the
// undocumented table exactly the opcodes A.3.2 names.
TEST(KickAssemblerSource, TheMnemonicsAreTheManualsOpcodeTables) {
    const char* const kModes[] = {"noarg", "noarg", "imm", "zp", "zpx", "zpy", "abs", "abx",
                                  "aby",   "izx",   "izy", "rel", "ind"};  // by AddressingMode
    std::map<int, std::string> named;  // opcode -> the manual's mnemonic for it
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true);
        if (!info.IsInstruction()) continue;
        std::string mnemonic = info.documented ? info.mnemonic : "";
        if (!info.documented) {
            const char* kick = cpu::UndocumentedMnemonic(static_cast<std::uint8_t>(op), cpu::Assembler::KickAss);
            if (!kick) continue;
            mnemonic = kick;
        }
        for (char& c : mnemonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(test::KickAssemblerOpcode(mnemonic, kModes[info.mode]), op) << mnemonic << " " << kModes[info.mode];
        named[op] = mnemonic;
    }
    // An undocumented opcode without a name: no mnemonic of the manual gives it.
    for (const cpu::UndocumentedOpcode& row : cpu::UndocumentedTable) {
        if (row.kickass) continue;
        for (const char* m : {"nop", "anc", "sbc", "jam", "kil", "hlt"})
            EXPECT_NE(test::KickAssemblerOpcode(m, kModes[row.mode]), row.opcode) << m;
    }
    // The 151 documented, and the 71 opcodes of A.3.2's table besides $EA.
    EXPECT_EQ(named.size(), 151u + 71u);
}

}  // namespace
}  // namespace korpel
