// Each way the analysis finds code, and each way it must not, on a small
// program that shows it. Addresses in the cases are the labels' values:
// every program starts at $1000.

#include <gtest/gtest.h>

#include "analysis/analysed_program.h"
#include "analysis_fixture.h"

namespace korpel {
namespace {

using analysis::AnalysedProgram;
using analysis::Analyse;
using analysis::AnalysisOptions;

struct Case {
    const char* what;
    const char* source;
    std::vector<int> code;  // instructions start here
    std::vector<int> data;  // these bytes are data
};

void Check(const Case& c, const AnalysisOptions& options = {}) {
    const test::Bytes body = test::AssembleAcme(c.source);
    ASSERT_FALSE(body.empty()) << c.what;
    const AnalysedProgram program = Analyse(body, 0x1000, options);
    test::ExpectComplete(program);
    for (int a : c.code) EXPECT_TRUE(test::CodeAt(program, a)) << c.what << ": code at $" << std::hex << a;
    for (int a : c.data) EXPECT_TRUE(test::DataAt(program, a)) << c.what << ": data at $" << std::hex << a;
}

class AnalysisRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HaveAcme()) GTEST_SKIP() << "acme (Debian package acme) not installed";
    }
};

TEST_F(AnalysisRules, TracingFollowsTheFlow) {
    const Case cases[] = {
        {"branches both ways, JSR and what follows it, JMP; RTS ends a path",
         "  lda #0\n  beq +\n  nop\n+ jsr sub\n  jmp end\n  !byte $ff,$ff\nsub rts\nend rts\n  !byte $13\n",
         {0x1000, 0x1002, 0x1004, 0x1005, 0x1008, 0x100D, 0x100E}, {0x100B, 0x100C, 0x100F}},
        {"RTI, BRK and an indirect JMP end a path too",
         "  jsr a\n  jsr b\n  jmp ($fffc)\n  !byte $ff\na rti\n  !byte $ff\nb brk\n  !byte $ff\n",
         {0x1000, 0x1003, 0x1006, 0x100A, 0x100C}, {0x1009, 0x100B, 0x100D}},
        {"a byte that is no opcode ends a path", "  nop\n  !byte $02\n  nop\n", {0x1000}, {0x1001, 0x1002}},
        {"an instruction cut off by the end of the body is data", "  nop\n  !byte $ad,$12\n", {0x1000}, {0x1001, 0x1002}},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(AnalysisRules, APathIntoTheMiddleOfAnInstructionIsNoted) {
    // The BIT trick: $2C hides the LDA #2 that a branch reaches.
    const test::Bytes body = test::AssembleAcme("  lda #1\n  !byte $2c\n  lda #2\n  beq *-2\n  rts\n");
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    test::ExpectComplete(program);
    EXPECT_TRUE(test::CodeAt(program, 0x1002));  // BIT $02A9
    const analysis::Item* branch = test::ItemAt(program, 0x1005);
    ASSERT_TRUE(branch);
    EXPECT_NE(branch->comment.find("goes into the instruction at $1002"), std::string::npos) << branch->comment;
}

TEST_F(AnalysisRules, EachRuleFindsCodeNoPathReaches) {
    const Case cases[] = {
        {"an address from two immediates, A and X",
         "  lda #<hidden\n  ldx #>hidden\n  jsr keep\n  rts\nkeep sta $fb\n  stx $fc\n  rts\n"
         "hidden inc $d020\n  rts\n",
         {0x100D, 0x1010}, {}},
        {"an address from two immediates stored next to each other",
         "  ldy #>hidden\n  lda #<hidden\n  sta $fb\n  sty $fc\n  jmp ($00fb)\nhidden inc $d020\n  rts\n",
         {0x100B}, {}},
        {"an address stored into the IRQ vector",
         "  sei\n  lda #<irq\n  sta $0314\n  lda #>irq\n  sta $0315\n  cli\n  rts\nirq inc $d019\n  jmp $ea31\n",
         {0x100D, 0x1010}, {}},
        // The vectors' halves are stored further apart than two immediates
        // are paired (six NOPs between), so only the vector rule finds them.
        {"an address stored into the IRQ vector, its halves apart",
         "  lda #<onirq\n  sta $0314\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  lda #>onirq\n  sta $0315\n  rts\n  !byte $00\n"
         "onirq inc $d019\n  jmp $ea31\n",
         {0x1012, 0x1015}, {0x1011}},
        {"an address stored into the BRK vector",
         "  lda #<onbrk\n  sta $0316\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  lda #>onbrk\n  sta $0317\n  rts\n  !byte $00\n"
         "onbrk inc $d020\n  jmp $fe66\n",
         {0x1012, 0x1015}, {0x1011}},
        {"an address stored into the NMI vector, high byte first",
         "  ldx #>onnmi\n  stx $0319\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  ldx #<onnmi\n  stx $0318\n  rts\n  !byte $00\n"
         "onnmi inc $d020\n  jmp $fe72\n",
         {0x1012, 0x1015}, {0x1011}},
        {"addresses stored into the NMI, RESET and IRQ vectors with the ROM switched out",
         "  lda #<onnmi\n  sta $fffa\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  lda #>onnmi\n  sta $fffb\n"
         "  lda #<onreset\n  sta $fffc\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  ldy #>onreset\n  sty $fffd\n"
         "  ldx #<onirq\n  stx $fffe\n  nop\n  nop\n  nop\n  nop\n  nop\n  nop\n  lda #>onirq\n  sta $ffff\n  rts\n  !byte $00\n"
         "onnmi inc $d020\n  rti\n  !byte $00\nonreset inc $d021\n  rti\n  !byte $00\nonirq dec $d020\n  rti\n",
         {0x1032, 0x1035, 0x1037, 0x103A, 0x103C, 0x103F}, {0x1031, 0x1036, 0x103B}},
        {"an address pushed for RTS to jump to",
         "  lda #>(target-1)\n  pha\n  lda #<(target-1)\n  pha\n  rts\n  !byte $00,$00\ntarget inc $d020\n  rts\n",
         {0x1009}, {0x1007, 0x1008}},
        {"inline text after a JSR to a routine that pulls its return address",
         "  jsr print\n  !text \"HI\",0\n  rts\nprint pla\n  sta $fb\n  pla\n  sta $fc\n  rts\n",
         {0x1000, 0x1006, 0x1007}, {0x1003, 0x1004, 0x1005}},
        {"a clean run that nothing calls", "  rts\ndead inc $d020\n  dec $d021\n  rts\n", {0x1001, 0x1004, 0x1007}, {}},
        {"split tables of routine addresses read into a pointer",
         "  ldx #1\n  lda lo,x\n  sta $fb\n  lda hi,x\n  sta $fc\n  jmp ($00fb)\nlo !byte <one, <two\nhi !byte >one, >two\n"
         "one inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {0x1013, 0x1017}, {0x100F, 0x1011}},
        {"split tables pushed for an RTS",
         "  ldx #0\n  lda hi,x\n  pha\n  lda lo,x\n  pha\n  rts\nlo !byte <(one-1), <(two-1)\nhi !byte >(one-1), >(two-1)\n"
         "one inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {0x100F, 0x1013}, {0x100B, 0x100D}},
        {"a table of routine addresses",
         "  lda table\n  rts\ntable !word one, two\none inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {0x1008, 0x100C}, {0x1004, 0x1005, 0x1006, 0x1007}},
    };
    for (const Case& c : cases) Check(c);
}

// The bytes of each table that led to code, with the code they lead to,
// as the programs lay them out; a table of data leads nowhere.
TEST_F(AnalysisRules, TableSlotsNameTheCodeTheyLeadTo) {
    struct Slot {
        int address;  // of the slot's first byte
        int length;
        int leadsTo;
    };
    const struct {
        const char* what;
        const char* source;
        std::vector<Slot> slots;
    } cases[] = {
        {"split tables read into a pointer",
         "  ldx #1\n  lda lo,x\n  sta $fb\n  lda hi,x\n  sta $fc\n  jmp ($00fb)\nlo !byte <one, <two\nhi !byte >one, >two\n"
         "one inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {{0x100F, 1, 0x1013}, {0x1010, 1, 0x1017}, {0x1011, 1, 0x1013}, {0x1012, 1, 0x1017}}},
        {"split tables pushed for an RTS: each entry plus one",
         "  ldx #0\n  lda hi,x\n  pha\n  lda lo,x\n  pha\n  rts\nlo !byte <(one-1), <(two-1)\nhi !byte >(one-1), >(two-1)\n"
         "one inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {{0x100B, 1, 0x100F}, {0x100C, 1, 0x1013}, {0x100D, 1, 0x100F}, {0x100E, 1, 0x1013}}},
        {"a table of routine addresses",
         "  lda table\n  rts\ntable !word one, two\none inc $d020\n  rts\ntwo dec $d020\n  rts\n",
         {{0x1004, 2, 0x1008}, {0x1006, 2, 0x100C}}},
        {"a table read as data", "  ldx #0\n  lda tab,x\n  rts\ntab !byte $a9,$01,$60\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::Bytes body = test::AssembleAcme(c.source);
        ASSERT_FALSE(body.empty());
        const AnalysedProgram program = Analyse(body, 0x1000, {});
        ASSERT_EQ(program.tableSlots.size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(program.tableSlots[i].offset, c.slots[i].address - 0x1000) << i;
            EXPECT_EQ(program.tableSlots[i].length, c.slots[i].length) << i;
            EXPECT_EQ(program.tableSlots[i].address, c.slots[i].leadsTo) << i;
        }
    }
}

TEST_F(AnalysisRules, DataStaysData) {
    const Case cases[] = {
        {"text that two immediates point to",
         "  lda #<text\n  ldx #>text\n  jsr keep\n  rts\nkeep sta $fb\n  stx $fc\n  rts\n"
         "text !text \"HELLO, WORLD\",0\n",
         {}, {0x100D, 0x1010, 0x1015, 0x1019}},
        {"a routine that drops its return address has no inline data",
         "  jsr leave\n  inc $d020\n  rts\nleave pla\n  pla\n  rts\n", {0x1003, 0x1006}, {}},
        {"a lone RTS after code", "  rts\n  !byte $60\n", {}, {0x1001}},
        {"a table read as data", "  ldx #0\n  lda tab,x\n  rts\ntab !byte $a9,$01,$60\n", {}, {0x1006, 0x1007, 0x1008}},
        {"a run that jumps outside the body and the ROMs", "  rts\n  inc $d020\n  jmp $2000\n", {}, {0x1001}},
        {"an absolute operand below $0100 where zero page would do", "  rts\n  lda $0012\n  rts\n", {}, {0x1001}},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(AnalysisRules, HintsOverrideTheRules) {
    const char* source = "  nop\n  rts\n  !byte $a9,$01,$60\n  !byte $ea,$ea,$60\n";
    const struct {
        const char* what;
        AnalysisOptions options;
        std::vector<int> code, data;
    } cases[] = {
        {"an entry point", {false, true, {0x1002}, {}, {}}, {0x1002, 0x1004}, {}},
        {"a code range", {false, true, {}, {{0x1005, 0x1007}}, {}}, {0x1005, 0x1006, 0x1007}, {}},
        {"a data range stops a path", {false, true, {}, {}, {{0x1001, 0x1001}}}, {0x1000}, {0x1001}},
        {"a data range wins over a code range",
         {false, true, {}, {{0x1002, 0x1004}}, {{0x1002, 0x1004}}}, {}, {0x1002, 0x1003, 0x1004}},
        {"a data range keeps a clean run data", {false, true, {}, {}, {{0x1005, 0x1007}}}, {}, {0x1005, 0x1006, 0x1007}},
    };
    for (const auto& c : cases) Check({c.what, source, c.code, c.data}, c.options);
}

TEST(AnalysisBasic, TheBasicLineIsDataAndItsSysTheEntry) {
    // 10 SYS2061, then LDA #$00, RTS.
    const test::Bytes body{0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00, 0xA9, 0x00, 0x60};
    const AnalysedProgram program = Analyse(body, 0x0801, {});
    test::ExpectComplete(program);
    ASSERT_GE(program.items.size(), 3u);
    EXPECT_EQ(program.items[0].kind, analysis::ItemKind::BasicLine);
    EXPECT_EQ(program.items[0].comment, "10 SYS2061");
    EXPECT_EQ(program.items[1].length, 2u);  // the end link
    EXPECT_TRUE(test::CodeAt(program, 0x080D));
    EXPECT_TRUE(test::CodeAt(program, 0x080F));

    // An entry point given inside the BASIC part ends it there, wherever it
    // stands among the hints.
    AnalysisOptions entry;
    entry.entries = {0x080F, 0x0807, 0x080D};
    const AnalysedProgram hinted = Analyse(body, 0x0801, entry);
    test::ExpectComplete(hinted);
    EXPECT_NE(hinted.items[0].kind, analysis::ItemKind::BasicLine);
    EXPECT_TRUE(test::CodeAt(hinted, 0x0807));  // "0" is BMI

    // A link backwards ends the BASIC part; the load address is the entry.
    const test::Bytes broken{0x00, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x60};
    const AnalysedProgram other = Analyse(broken, 0x0801, {});
    test::ExpectComplete(other);
    EXPECT_NE(other.items[0].kind, analysis::ItemKind::BasicLine);
}

TEST(AnalysisLinear, WithoutTracingEveryByteIsDecodedFrontToBack) {
    // LDA #$01, LAX $12 (undocumented), a byte that is no opcode, RTS.
    const test::Bytes body{0xA9, 0x01, 0xA7, 0x12, 0x02, 0x60};
    AnalysisOptions options;
    options.trace = false;
    options.undocumented = true;
    const AnalysedProgram program = Analyse(body, 0xC000, options);
    test::ExpectComplete(program);
    EXPECT_TRUE(test::CodeAt(program, 0xC000));
    EXPECT_TRUE(test::CodeAt(program, 0xC002));
    EXPECT_TRUE(test::CodeAt(program, 0xC005));  // JAM ($02) ends nothing here
    EXPECT_TRUE(program.labels.empty());
    options.undocumented = false;
    EXPECT_TRUE(test::DataAt(Analyse(body, 0xC000, options), 0xC002));
}

TEST(AnalysisLimits, BytesPastFFFFAreDataWithANote) {
    test::Bytes body(0x20, 0xEA);  // NOPs from $FFF0 on, wrapping after 16
    const AnalysedProgram program = Analyse(body, 0xFFF0, {});
    test::ExpectComplete(program);
    EXPECT_TRUE(test::CodeAt(program, 0xFFF0));
    const analysis::Item* past = nullptr;
    for (const auto& item : program.items)
        if (item.offset == 0x10) past = &item;
    ASSERT_TRUE(past);
    EXPECT_NE(past->kind, analysis::ItemKind::Instruction);
    EXPECT_NE(past->comment.find("past $FFFF"), std::string::npos);
    for (const auto& item : program.items) {
        if (item.offset >= 0x10) {
            EXPECT_NE(item.kind, analysis::ItemKind::Instruction);
        }
    }
}

TEST_F(AnalysisRules, LabelsAndNames) {
    const test::Bytes body = test::AssembleAcme(
        "  lda #1\n  sta modify+1\nmodify lda #0\n  jsr $ffd2\n  sta $0315\n  jmp modify\n");
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    const analysis::Reference inside = program.ReferenceFor(0x1006);
    EXPECT_EQ(inside.kind, analysis::Reference::Kind::Label);
    EXPECT_EQ(inside.name, "L_1005");
    EXPECT_EQ(inside.plus, 1);
    EXPECT_EQ(program.ReferenceFor(0xFFD2).name, "CHROUT");
    const analysis::Reference vector = program.ReferenceFor(0x0315);
    EXPECT_EQ(vector.kind, analysis::Reference::Kind::Symbol);
    EXPECT_EQ(vector.plus, 1);
    ASSERT_EQ(program.labels.size(), 1u);
    EXPECT_EQ(program.ReferenceFor(0x2000).kind, analysis::Reference::Kind::Number);
}

}  // namespace
}  // namespace korpel
