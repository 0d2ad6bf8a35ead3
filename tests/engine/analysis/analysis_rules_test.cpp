// Each way the analysis finds code, and each way it must not, on a small
// program that shows it. Addresses in the cases are the labels' values:
// every program starts at $1000.

#include <gtest/gtest.h>

#include "analysis/analysed_program.h"
#include "analysis/text_runs.h"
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

// An item that is one byte of the address of code: where it lies, the
// address it names and which byte of it.
struct PointerByte {
    int at, pointer;
    bool high;
};

void ExpectPointers(const AnalysedProgram& program, std::initializer_list<PointerByte> bytes) {
    for (const PointerByte& b : bytes) {
        const analysis::Item* item = test::ItemAt(program, b.at);
        ASSERT_TRUE(item) << std::hex << b.at;
        EXPECT_EQ(item->pointer, b.pointer) << std::hex << b.at;
        EXPECT_EQ(item->pointerHigh, b.high) << std::hex << b.at;
    }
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
    // $AD (LDA absolute) hides the LDA #2 that a branch reaches.
    const test::Bytes body = test::AssembleAcme("  lda #1\n  !byte $ad\n  lda #2\n  beq *-2\n  rts\n");
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    test::ExpectComplete(program);
    EXPECT_TRUE(test::CodeAt(program, 0x1002));  // LDA $02A9
    const analysis::Item* branch = test::ItemAt(program, 0x1005);
    ASSERT_TRUE(branch);
    EXPECT_NE(branch->comment.find("goes into the instruction at $1002"), std::string::npos) << branch->comment;
}

// The BIT trick, as its authors write it: the $2C (or $24) byte that hides
// the next instruction from the flow before it is data, the instruction a
// path reaches is code.
TEST_F(AnalysisRules, TheBitTrickKeepsItsSkipByteAsData) {
    const struct {
        const char* source;
        int skip, hidden;  // the skip byte, the instruction behind it
    } cases[] = {
        {"  lda #1\n  !byte $2c\nsecond lda #2\n  jsr use\n  lda #0\n  beq second\nuse rts\n", 0x1002, 0x1003},
        {"  clc\n  !byte $24\nset sec\n  bcc set\n  rts\n", 0x1001, 0x1002},
        {"  ldx #8\n  !byte $2c\nzp ldx $c1\n  bne zp\n  rts\n", 0x1002, 0x1003},
    };
    for (const auto& c : cases) {
        const AnalysedProgram program = Analyse(test::AssembleAcme(c.source), 0x1000, {});
        test::ExpectComplete(program);
        EXPECT_FALSE(test::CodeAt(program, c.skip)) << c.source;
        EXPECT_TRUE(test::CodeAt(program, c.hidden)) << c.source;
        const analysis::Item* skip = test::ItemAt(program, c.skip);
        ASSERT_TRUE(skip);
        EXPECT_NE(skip->comment.find("skips the next instruction"), std::string::npos) << skip->comment;
    }
    // A BIT whose operand a path enters without the trick's shape stays code.
    const AnalysedProgram bit = Analyse(test::AssembleAcme("  bit $1000\n  bne *-2\n  rts\n"), 0x1000, {});
    EXPECT_TRUE(test::CodeAt(bit, 0x1000));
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
        {"a word inline after a JSR, skipped by adding a constant to the return address",
         "  jsr arg\n  !word $1234\n  rts\narg pla\n  sta $fb\n  pla\n  sta $fc\n  lda $fb\n  clc\n  adc #2\n"
         "  sta $fb\n  bcc +\n  inc $fc\n+ lda $fc\n  pha\n  lda $fb\n  pha\n  rts\n",
         {0x1000, 0x1005, 0x1006}, {0x1003, 0x1004}},
        {"inline text up to the terminator the routine compares with, left by JMP (pointer)",
         "  jsr show\n  !text \"AB\",$ff\n  rts\nshow pla\n  sta $fb\n  pla\n  sta $fc\n  ldy #1\n-  lda ($fb),y\n"
         "  cmp #$ff\n  beq +\n  iny\n  bne -\n+ tya\n  sec\n  adc $fb\n  sta $fb\n  bcc +\n  inc $fc\n+ jmp ($00fb)\n",
         {0x1000, 0x1006, 0x1007}, {0x1003, 0x1004, 0x1005}},
        {"a read through a rewritten operand is no evidence: the IRQ routine it names is code",
         "  lda #<irq\n  sta $0314\n  lda #>irq\n  sta $0315\n  lda #<tab\n  sta sm+1\n  lda #>tab\n  sta sm+2\n"
         "  ldx #0\nsm lda irq,x\n  sta $d020\n  rts\nirq inc $d019\n  jmp $ea31\ntab !byte 1,2\n",
         {0x1016, 0x101D, 0x1020}, {0x1023, 0x1024}},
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

// Code that jumps to a part of the program loaded elsewhere ($2000) reads as
// no clean run on its own: only the dispatch that the traced code does
// makes it code.
TEST_F(AnalysisRules, DispatchThroughTablesAndVectors) {
    const Case cases[] = {
        {"a table of address pairs minus one pushed for RTS",
         "  ldx #2\n  lda tab+1,x\n  pha\n  lda tab,x\n  pha\n  rts\ntab !word one-1, two-1\n"
         "one jsr $2000\n  rts\ntwo jsr $2000\n  rts\n",
         {0x100F, 0x1012, 0x1013, 0x1016}, {0x100B, 0x100C, 0x100D, 0x100E}},
        {"a table entry stored into the operand of a JMP",
         "  ldx #0\n  lda tab,x\n  sta go+1\n  lda tab+1,x\n  sta go+2\ngo jmp $ffff\ntab !word one, two\n"
         "one jsr $2000\n  rts\ntwo jsr $2000\n  rts\n",
         {0x100E, 0x1015, 0x1019}, {0x1011, 0x1012, 0x1013, 0x1014}},
        {"split tables read with an offset base the compare before them sets",
         "  lda $fb\n  cmp #$80\n  bcc +\n  tax\n  lda lo-$80,x\n  sta $fc\n  lda hi-$80,x\n  sta $fd\n"
         "  jmp ($00fc)\n+ rts\nlo !byte <one, <two\nhi !byte >one, >two\none jsr $2000\n  rts\ntwo jsr $2000\n  rts\n",
         {0x1019, 0x101D}, {0x1015, 0x1016, 0x1017, 0x1018}},
        {"a vector in the program that an indirect JMP uses and nothing writes",
         "  jmp (vec)\nvec !word go\ngo jsr $2000\n  rts\n", {0x1005, 0x1008}, {0x1003, 0x1004}},
        {"an IRQ routine stored into the vector that calls a part loaded elsewhere",
         "  sei\n  lda #<irq\n  sta $0314\n  lda #>irq\n  sta $0315\n  cli\n  rts\nirq jsr $2000\n  jmp $ea31\n",
         {0x100D, 0x1010}, {}},
        {"an address minus one pushed for RTS whose routine calls a part loaded elsewhere",
         "  lda #>(go-1)\n  pha\n  lda #<(go-1)\n  pha\n  rts\ngo jsr $2000\n  rts\n", {0x1007, 0x100A}, {}},
        {"a vector the program fills with immediates, two addresses in turn",
         "  lda #<one\n  sta vec\n  ldx #3\n  lda #>one\n  sta vec+1\n  jsr go\n  lda #<two\n  sta vec\n"
         "  lda #>two\n  sta vec+1\ngo jmp (vec)\nvec !word 0\none jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x101E, 0x1021, 0x1022, 0x1025}, {0x101C, 0x101D}},
        {"a zero-page vector whose high byte is set once, far from the low bytes",
         "  jsr init\n  jsr a\n  jsr b\n  rts\na lda #<one\n  sta $fb\n  jmp ($00fb)\nb lda #<two\n  sta $fb\n"
         "  jmp ($00fb)\n  !byte $02\ninit lda #>one\n  sta $fc\n  rts\none jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x101E, 0x1022}, {}},
        {"a vector also written with a byte read from memory is not followed",
         "  lda #<one\n  sta vec\n  lda #>one\n  sta vec+1\n  jsr go\n  lda $fb\n  sta vec\ngo jmp (vec)\n"
         "vec !word 0\none jsr $2000\n  rts\n",
         {}, {0x1017, 0x101A}},
        {"a vector at $xxFF, whose high byte the 6502 reads from $xx00 of the same page (not $xx00 + $100, "
         "which holds another)",
         "  lda #<one\n  sta $c0ff\n  lda #>one\n  sta $c000\n  lda #$20\n  sta $c100\n  jmp ($c0ff)\n"
         "one jsr $2000\n  rts\n",
         {0x1012, 0x1015}, {}},
        {"a zero-page vector at $FF takes its high byte from $00",
         "  lda #<one\n  sta $ff\n  lda #>one\n  sta $00\n  lda #$20\n  sta $0100\n  jmp ($00ff)\n"
         "one jsr $2000\n  rts\n",
         {0x1010, 0x1013}, {}},
        {"a pointer set up for a routine elsewhere: low byte first, then high, through A",
         "  lda #<one\n  sta $fb\n  lda #>one\n  sta $fc\n  jsr $2000\n  rts\none lda #1\n  sta $d020\n  rts\n",
         {0x100C, 0x100E, 0x1011}, {}},
        {"a pointer set up for a routine elsewhere: high byte first, then low, through A and X",
         "  lda #>one\n  sta $fc\n  ldx #<one\n  stx $fb\n  jsr $2000\n  rts\none lda #1\n  sta $d020\n  rts\n",
         {0x100C, 0x100E, 0x1011}, {}},
        {"one-byte offsets stored as a vector's low byte, the high byte an immediate, the index masked",
         "  lda $fb\n  and #1\n  tay\n  lda offs,y\n  sta vec\n  lda #>one\n  sta vec+1\n  jmp (vec)\nvec !word 0\n"
         "offs !byte <one, <two\none jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x1017, 0x101B}, {0x1013, 0x1015, 0x1016}},
        {"offsets added to a base, the carry into the high byte, the index compared",
         "  ldx $fb\n  cpx #2\n  bcs +\n  lda offs,x\n  clc\n  adc #<base\n  sta vec\n  lda #>base\n  adc #0\n"
         "  sta vec+1\n  jmp (vec)\n+ rts\nvec !word 0\noffs !byte one-base, two-base\nbase\n"
         "one jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x101E, 0x1022}, {0x101C, 0x101D}},
        {"an offset stored into the low byte of a JMP's operand",
         "  lda $fb\n  and #1\n  tax\n  lda offs,x\n  sta go+1\ngo jmp one\noffs !byte <one, <two\n"
         "one jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x1010, 0x1014}, {0x100E, 0x100F}},
        {"a call set from a table of records walked by a pointer, up to the record that ends it",
         "  lda #<recs\n  sta $fb\n  lda #>recs\n  sta $fc\nnext ldy #0\n  lda ($fb),y\n  beq done\n  iny\n"
         "  lda ($fb),y\n  sta call+1\n  iny\n  lda ($fb),y\n  sta call+2\ncall jsr $ffff\n  lda $fb\n  clc\n"
         "  adc #3\n  sta $fb\n  bcc next\n  inc $fc\n  bne next\ndone rts\nrecs !byte 1\n  !word one\n  !byte 1\n"
         "  !word two\n  !byte 0\none jsr $2000\n  rts\ntwo jsr $2001\n  rts\n",
         {0x1032, 0x1036}, {0x102B, 0x102C, 0x102F, 0x1031}},
        {"a vector the program writes is not followed to what it held",
         "  lda #1\n  sta vec\n  jmp (vec)\nvec !word go\ngo jsr $2000\n  rts\n", {}, {0x100A, 0x100D}},
    };
    for (const Case& c : cases) Check(c);
}

// A vector set twice in a row: each immediate is written as a byte of its
// own routine's label, not of the other's.
TEST_F(AnalysisRules, EachHalfStoredIntoAVectorNamesItsOwnRoutine) {
    const test::Bytes body = test::AssembleAcme(
        "  lda #<one\n  sta vec\n  lda #>one\n  sta vec+1\n  jsr go\n  lda #<two\n  sta vec\n  lda #>two\n"
        "  sta vec+1\ngo jmp (vec)\nvec !word 0\none jsr $2000\n  rts\n  !fill 256, 0\ntwo jsr $2001\n  rts\n");
    ExpectPointers(Analyse(body, 0x1000, {}),
                   {{0x1000, 0x101C, false}, {0x1005, 0x101C, true}, {0x100D, 0x1120, false}, {0x1012, 0x1120, true}});
}

// A pointer set up for a routine elsewhere, in either order of its halves:
// each immediate is written as its half of the routine's label.
TEST_F(AnalysisRules, EachImmediateOfAPointerNamesItsHalf) {
    const char* lowFirst =
        "  lda #<one\n  sta $fb\n  lda #>one\n  sta $fc\n  jsr $2000\n  rts\none lda #1\n  sta $d020\n  rts\n";
    ExpectPointers(Analyse(test::AssembleAcme(lowFirst), 0x1000, {}), {{0x1000, 0x100C, false}, {0x1004, 0x100C, true}});
    const char* highFirst =
        "  lda #>one\n  sta $fc\n  ldx #<one\n  stx $fb\n  jsr $2000\n  rts\none lda #1\n  sta $d020\n  rts\n";
    ExpectPointers(Analyse(test::AssembleAcme(highFirst), 0x1000, {}), {{0x1000, 0x100C, true}, {0x1004, 0x100C, false}});
}

// The readable text of data follows the character set the program uses:
// capitals and small letters swap places in the lower-case set.
TEST_F(AnalysisRules, ReadableTextFollowsTheCharacterSet) {
    const struct {
        const char* what;
        const char* source;
        const char* comment;
    } cases[] = {
        {"upper-case set", "  rts\n  !pet \"Hi there\"\n", "hI THERE"},
        {"lower case after printing $0E", "  lda #$0e\n  jsr $ffd2\n  rts\n  !pet \"Hi there\"\n", "Hi there"},
        {"lower case from $D018", "  lda #$17\n  sta $d018\n  rts\n  !pet \"Hi there\"\n", "Hi there"},
        {"$D018 with bit 1 clear", "  lda #$15\n  sta $d018\n  rts\n  !pet \"Hi there\"\n", "hI THERE"},
    };
    for (const auto& c : cases) {
        const test::Bytes body = test::AssembleAcme(c.source);
        const AnalysedProgram program = Analyse(body, 0x1000, {});
        std::string text;
        for (const analysis::Item& item : program.items)
            if (item.kind == analysis::ItemKind::Data) text += item.comment;
        EXPECT_EQ(text, c.comment) << c.what;
    }
}

// Text among the data, for a writer that shows strings: runs of PETSCII
// with enough letters, cut at labels, never into code.
TEST_F(AnalysisRules, TextRunsAreFoundInData) {
    const test::Bytes body = test::AssembleAcme(
        "  lda second\n  rts\n  !pet \"Hello, World!\", 13, 0\n  !byte 1, 2\n  !pet \"ABCD\", 0\n"
        "  !pet \"12345\", 0\n  !pet \"one \"\nsecond !pet \"two three\", 0\n  !pet \"A12,B34,C56\"\n");
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    const std::vector<analysis::TextRun> runs = analysis::FindTextRuns(program, body);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].offset, 4);  // "Hello, World!" without its closing RETURN
    EXPECT_EQ(runs[0].length, 13);
    EXPECT_EQ(runs[1].offset, 36);  // "two three" from its label; "one " alone is too short, "12345" has no letters,
                                    // and a table of numbers with a few letters is not mostly words
    EXPECT_EQ(runs[1].length, 9);

    // Asked to, the analysis makes those runs text items, and only them.
    AnalysisOptions find;
    find.findText = true;
    const AnalysedProgram withText = Analyse(body, 0x1000, find);
    test::ExpectComplete(withText);
    std::vector<std::pair<std::int64_t, std::int64_t>> texts;
    for (const analysis::Item& item : withText.items)
        if (item.kind == analysis::ItemKind::Text) {
            if (!texts.empty() && texts.back().first + texts.back().second == item.offset)
                texts.back().second += item.length;
            else
                texts.emplace_back(item.offset, item.length);
        }
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{4, 13}, {36, 9}};
    EXPECT_EQ(texts, expected);
}

// Which bytes text is made of, byte by byte: letters of both cases ($41-$5A,
// $C1-$DA), blanks, digits and punctuation ($20-$40, $5B-$5F) and RETURN
// inside; nothing else. Each byte stands between letters that alone would
// be too short to be text.
TEST(TextBytes, EachByteIsTextOrNotAsThePetsciiTableHasIt) {
    for (int b = 0; b < 256; ++b) {
        const std::vector<std::uint8_t> body = {0x41, 0x42, 0x43, 0x44, static_cast<std::uint8_t>(b), 0x45, 0x46, 0x47, 0x48};
        const bool text = b == 0x0D || (b >= 0x20 && b <= 0x5F) || (b >= 0xC1 && b <= 0xDA);
        const std::vector<analysis::TextRun> runs =
            analysis::TextRunsIn(body, 0, static_cast<std::int64_t>(body.size()), std::vector<std::uint8_t>(body.size(), 0));
        EXPECT_EQ(runs.size(), text ? 1u : 0u) << "$" << std::hex << b;
        if (text && runs.size() == 1) {
            EXPECT_EQ(runs[0].length, 9) << "$" << std::hex << b;
        }
    }
}

// Screen codes are text where the program copies them to the screen; the
// same bytes elsewhere stay bytes (small numbers look like letters there).
TEST_F(AnalysisRules, ScreenCodesCopiedToTheScreenAreText) {
    // Small numbers behind the messages read as letters, but have no blank.
    const char* table = "msg !scr \"press fire\", 0, \"to play\", 0\n  !byte 1, 2, 3, 4, 5, 6, 7, 8, 0\n";
    const struct {
        const char* what;
        const char* copy;
        std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // offset, length
    } cases[] = {
        {"copied to the screen, and the message behind the first",
         "  ldx #0\n- lda msg,x\n  beq +\n  sta $0400,x\n  inx\n  bne -\n+ rts\n", {{14, 10}, {25, 7}}},
        {"reversed on the way, with Y", "  ldy #0\n- lda msg,y\n  ora #$80\n  sta $07c0,y\n  iny\n  bne -\n  rts\n",
         {{14, 10}, {25, 7}}},
        {"copied to colour RAM", "  ldx #0\n- lda msg,x\n  sta $d800,x\n  inx\n  bne -\n  rts\n", {}},
        {"the index changed before the store", "  ldx #0\n- lda msg,x\n  inx\n  sta $0400,x\n  bne -\n  rts\n", {}},
    };
    for (const auto& c : cases) {
        const test::Bytes body = test::AssembleAcme(std::string(c.copy) + table);
        AnalysisOptions find;
        find.findText = true;
        const AnalysedProgram program = Analyse(body, 0x1000, find);
        test::ExpectComplete(program);
        std::vector<std::pair<std::int64_t, std::int64_t>> runs;
        for (const analysis::Item& item : program.items) {
            if (item.kind != analysis::ItemKind::ScreenText) continue;
            if (!runs.empty() && runs.back().first + runs.back().second == item.offset)
                runs.back().second += item.length;
            else
                runs.emplace_back(item.offset, item.length);
        }
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

// A block the program copies elsewhere and jumps into is analysed where it
// runs: its addresses and labels are those of $C000 on.
TEST_F(AnalysisRules, CodeCopiedAndRunElsewhere) {
    const char* loop = "  ldx #0\n- lda block,x\n  sta $c000,x\n  inx\n  bne -\n";
    const char* block = "block lda #1\n  sta $d020\n  jsr $c00b\n  jmp $c000\n  inc $d021\n  rts\n";
    const test::Bytes body = test::AssembleAcme(std::string(loop) + "  jmp $c000\n" + block);
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    test::ExpectComplete(program);
    ASSERT_EQ(program.moved.size(), 1u);
    EXPECT_EQ(program.moved[0].offset, 14);
    EXPECT_EQ(program.moved[0].length, 15);
    EXPECT_EQ(program.moved[0].runAddress, 0xC000);
    EXPECT_EQ(program.AddressAt(14), 0xC000);
    EXPECT_EQ(program.AddressAt(13), 0x100D);
    for (int offset : {14, 16, 19, 22, 25, 28}) EXPECT_TRUE(test::CodeAt(program, 0x1000 + offset)) << offset;
    EXPECT_EQ(program.ReferenceFor(0xC000).name, "L_C000");
    EXPECT_EQ(program.ReferenceFor(0xC00B).name, "L_C00B");
    EXPECT_EQ(program.ReferenceFor(0x100E).kind, analysis::Reference::Kind::Number);  // where it is loaded

    // The same through zero-page pointers, page after page.
    const test::Bytes pointers = test::AssembleAcme(
        "  lda #<block\n  sta $fb\n  lda #>block\n  sta $fc\n  lda #$00\n  sta $fd\n  lda #$c0\n  sta $fe\n"
        "  ldx #1\n  ldy #0\n- lda ($fb),y\n  sta ($fd),y\n  iny\n  bne -\n  inc $fc\n  inc $fe\n  dex\n  bne -\n"
        "  jmp $c000\n" + std::string(block));
    const AnalysedProgram viaPointers = Analyse(pointers, 0x1000, {});
    test::ExpectComplete(viaPointers);
    ASSERT_EQ(viaPointers.moved.size(), 1u);
    EXPECT_EQ(viaPointers.moved[0].runAddress, 0xC000);
    EXPECT_EQ(viaPointers.ReferenceFor(0xC00B).name, "L_C00B");

    // Copied but never jumped into: no block, the bytes stay as they are.
    const test::Bytes unused = test::AssembleAcme(std::string(loop) + "  rts\n" + block);
    EXPECT_TRUE(Analyse(unused, 0x1000, {}).moved.empty());
}

// Each byte of a split table of routines is written as its label's byte.
TEST_F(AnalysisRules, SplitTableBytesNameTheirRoutines) {
    const test::Bytes body = test::AssembleAcme(
        "  ldx #1\n  lda lo,x\n  sta $fb\n  lda hi,x\n  sta $fc\n  jmp ($00fb)\nlo !byte <one, <two\nhi !byte >one, >two\n"
        "one inc $d020\n  rts\ntwo dec $d020\n  rts\n");
    const AnalysedProgram program = Analyse(body, 0x1000, {});
    ExpectPointers(program,
                   {{0x100F, 0x1013, false}, {0x1010, 0x1017, false}, {0x1011, 0x1013, true}, {0x1012, 0x1017, true}});
    for (int at = 0x100F; at <= 0x1012; ++at) {
        const analysis::Item* item = test::ItemAt(program, at);
        ASSERT_TRUE(item) << std::hex << at;
        EXPECT_EQ(item->length, 1u) << std::hex << at;  // a line each
    }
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
        {"split tables of pointers the code reads through, not jumps through",
         "  ldx #0\n  lda lo,x\n  sta $fb\n  lda hi,x\n  sta $fc\n  ldy #0\n  lda ($fb),y\n  rts\n"
         "lo !byte <d1, <d2\nhi !byte >d1, >d2\nd1 !byte $20,$00,$20,$60\nd2 !byte $20,$00,$20,$60\n",
         {}, {0x1015, 0x1018, 0x1019, 0x101C}},
        {"a table read as data", "  ldx #0\n  lda tab,x\n  rts\ntab !byte $a9,$01,$60\n", {}, {0x1006, 0x1007, 0x1008}},
        {"a run that jumps outside the body and the ROMs", "  rts\n  inc $d020\n  jmp $2000\n", {}, {0x1001}},
        {"an absolute operand below $0100 where zero page would do", "  rts\n  lda $0012\n  rts\n", {}, {0x1001}},
        {"a table read through an operand one below it by a loop counting down to 1",
         "  ldx #3\n- lda tab-1,x\n  sta $0400,x\n  dex\n  bne -\n  rts\ntab !byte $a9,$01,$60\n", {0x100B},
         {0x100C, 0x100D, 0x100E}},
        {"a pointer to a variable the program writes",
         "  lda #<var\n  ldx #>var\n  sta $fb\n  stx $fc\n  inc var\n  rts\nvar !byte $a9,$01,$60\n", {},
         {0x100C, 0x100D, 0x100E}},
        {"a placeholder call the program rewrites before it runs",
         "  lda #<one\n  sta hook+1\n  lda #>one\n  sta hook+2\nhook jsr fake\n  rts\none inc $d020\n  rts\n"
         "fake !byte $a9,$01,$60\n",
         {0x100A, 0x100E}, {0x1012, 0x1013, 0x1014}},

    };
    for (const Case& c : cases) Check(c);
    // With the undocumented opcodes decoded, bytes no certain flow reaches
    // stay data even where they would read as a clean run (SLO $12, RTS),
    // while the traced path still decodes them.
    AnalysisOptions undocumented;
    undocumented.undocumented = true;
    Check({"an undocumented opcode only by flow", "  !byte $07,$12\n  rts\n  !byte $07,$12,$60\n", {0x1000, 0x1002},
           {0x1003, 0x1004, 0x1005}},
          undocumented);
}

// Letters that happen to point into the body are text, not a table: "BA"
// and "DC" are $4142 and $4344, where data reads as code.
TEST_F(AnalysisRules, WordsInsideTextAreNoTable) {
    const test::Bytes body = test::AssembleAcme(
        "  rts\n  !text \"BADC AND MORE\"\n  !fill $4140-*, 0\n  !byte $ff,$ff,$a9,$01,$60\n"
        "  !fill $4342-*, 0\n  !byte $ff,$ff,$a9,$02,$60\n",
        0x4100);
    const AnalysedProgram program = Analyse(body, 0x4100, {});
    test::ExpectComplete(program);
    for (const int a : {0x4101, 0x4103, 0x4142, 0x4344}) EXPECT_TRUE(test::DataAt(program, a)) << std::hex << a;
}

TEST_F(AnalysisRules, HintsOverrideTheRules) {
    using enum analysis::MarkKind;
    const char* source = "  nop\n  rts\n  !byte $a9,$01,$60\n  !byte $ea,$ea,$60\n";
    const struct {
        const char* what;
        AnalysisOptions options;
        std::vector<int> code, data;
    } cases[] = {
        {"an entry point", {false, true, {0x1002}, {}}, {0x1002, 0x1004}, {}},
        {"a code range", {false, true, {}, {{Code, {0x1005, 0x1007}}}}, {0x1005, 0x1006, 0x1007}, {}},
        {"a data range stops a path", {false, true, {}, {{Data, {0x1001, 0x1001}}}}, {0x1000}, {0x1001}},
        {"a data range wins over a code range",
         {false, true, {}, {{Code, {0x1002, 0x1004}}, {Data, {0x1002, 0x1004}}}}, {}, {0x1002, 0x1003, 0x1004}},
        {"a data range wins over a code range after it",
         {false, true, {}, {{Data, {0x1002, 0x1004}}, {Code, {0x1002, 0x1004}}}}, {}, {0x1002, 0x1003, 0x1004}},
        {"a data range keeps a clean run data", {false, true, {}, {{Data, {0x1005, 0x1007}}}}, {}, {0x1005, 0x1006, 0x1007}},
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

// A program saved from $0800: the zero byte before BASIC's first line is
// data, the line is read from $0801, its SYS is the entry; the bytes
// between the end of BASIC and the SYS target are filler.
TEST(AnalysisBasic, AProgramSavedFromBelowTheStartOfBasic) {
    // $0800: 00; $0801: 10 SYS2064; $080D: 00 00; $080F: EA; $0810: LDA #$00, RTS.
    const test::Bytes body{0x00, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '4', 0x00,
                           0x00, 0x00, 0xEA, 0xEA, 0xEA, 0xA9, 0x00, 0x60};
    const AnalysedProgram program = Analyse(body, 0x0800, {});
    test::ExpectComplete(program);
    ASSERT_GE(program.items.size(), 4u);
    EXPECT_EQ(program.items[0].kind, analysis::ItemKind::Data);
    EXPECT_EQ(program.items[0].length, 1u);
    EXPECT_EQ(program.items[1].kind, analysis::ItemKind::BasicLine);
    EXPECT_EQ(program.items[1].comment, "10 SYS2064");
    EXPECT_TRUE(test::DataAt(program, 0x0800));
    for (const int filler : {0x080D, 0x080E, 0x080F}) EXPECT_TRUE(test::DataAt(program, filler)) << filler;
    EXPECT_TRUE(test::CodeAt(program, 0x0810));
    EXPECT_TRUE(test::CodeAt(program, 0x0812));

    // Where BASIC would stop, there is no entry, and the line says why.
    const test::Bytes quoted{0x00, 0x0D, 0x08, 0x0A, 0x00, 0x9E, '"', '2', '0', '6', '4', '"', 0x00, 0x00, 0x00, 0x60};
    const AnalysedProgram refused = Analyse(quoted, 0x0800, {});
    test::ExpectComplete(refused);
    EXPECT_TRUE(test::DataAt(refused, 0x080F));  // a lone RTS: no entry reaches it
    ASSERT_EQ(refused.items[1].kind, analysis::ItemKind::BasicLine);
    EXPECT_NE(refused.items[1].comment.find("?TYPE MISMATCH  ERROR IN 10"), std::string::npos) << refused.items[1].comment;
}

// A threaded interpreter's dictionary, link first: link, count byte, name,
// code field. The code fields lead to the code; the headers are data.
TEST_F(AnalysisRules, ADictionarysCodeFieldsAreEntries) {
    const char* source =
        "  jmp next\n"
        "h1 !word 0\n  !byte 3\n  !text \"DUP\"\nc1 !word *+2\n  ldx $fb\n  jmp next\n"
        "h2 !word h1\n  !byte 4\n  !text \"DROP\"\nc2 !word *+2\n  inc $fb\n  jmp next\n"
        "h3 !word h2\n  !byte $85\n  !text \"SWAP!\"\nc3 !word *+2\n  dec $fb\n  jmp next\n"
        "h4 !word h3\n  !byte 1\n  !text \"+\"\nc4 !word docol\n  !word c1, c2, c3\n"
        "next ldy #0\n  lda ($f7),y\n  sta $fb\n  jmp ($00fb)\ndocol lda $fc\n  rts\n";
    // h1 $1003: link $1003, count $1005, DUP $1006, field $1009, code $100B;
    // h2 $1010: field $1017, code $1019; h3 $101E: field $1026, code $1028;
    // h4 $102D: field $1031 (to docol $1042), list $1033; next $1039.
    Check({"a dictionary", source, {0x100B, 0x100D, 0x1019, 0x1028, 0x1042}, {0x1003, 0x1005, 0x1006, 0x1009, 0x1031, 0x1033}});
    // Three headers are too few to be sure of.
    Check({"three headers", "  rts\nh1 !word 0\n  !byte 3\n  !text \"DUP\"\n  !word *+2\n  ldx $fb\n  rts\n"
           "h2 !word h1\n  !byte 3\n  !text \"ROT\"\n  !word *+2\n  ldx $fc\n  jmp ($2000)\n"
           "h3 !word h2\n  !byte 3\n  !text \"DIP\"\n  !word *+2\n  ldx $fd\n  jmp ($00fb)\n",
           {}, {0x1009}});
}

TEST_F(AnalysisRules, NopPaddingBetweenRoutinesIsData) {
    // A routine nothing reaches behind NOPs that pad to it: the NOPs are
    // data, the routine a clean run.
    Check({"NOPs before a routine", "  rts\n  nop\n  nop\n  nop\n  lda #1\n  sta $d020\n  rts\n", {0x1000, 0x1004, 0x1006},
           {0x1001, 0x1002, 0x1003}});
    Check({"NOPs that run into code", "  jmp go\n  nop\n  nop\ngo lda #1\n  rts\n", {0x1000, 0x1005}, {0x1003, 0x1004}});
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
