#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "project/project_file.h"
#include "project/project_program.h"

namespace korpel::project {
namespace {

constexpr const char* kHeader = "korpel-project 1\nprogram hello.prg\n";

std::optional<Project> Parse(const std::string& text, std::string& error) {
    return ParseProject(text, "hello.korpel", error);
}

TEST(ProjectFile, GoodLinesAreRead) {
    const struct {
        const char* line;
        const char* written;  // how the file writes it back
    } cases[] = {
        {"# a comment", ""},
        {"", ""},
        {"   ", ""},
        {"cpu 6510", "cpu 6510\n"},
        {"cpu 6502", ""},
        {"machine vic20", "machine vic20\n"},
        {"machine PLUS4", "machine plus4\n"},
        {"machine 1541", "machine 1541\n"},
        {"sha256 0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E0F1E",
         "sha256 0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e0f1e\n"},
        {"entry $080D", "entry $080D\n"},
        {"entry 80d", "entry $080D\n"},
        {"entry 0x080D", "entry $080D\n"},
        {"code $0840-$084F", "code $0840-$084F\n"},
        {"data $1197-$1197", "data $1197-$1197\n"},
        {"text $10AC-$10B7", "text $10AC-$10B7\n"},
        {"screen $2000-$203F", "screen $2000-$203F\n"},
        {"words $1199-$11B2", "words $1199-$11B2\n"},
        {"sprites $2000-$207F", "sprites $2000-$207F\n"},
        {"sprites-mc $2080-$20BF", "sprites-mc $2080-$20BF\n"},
        {"chars $3000-$37FF", "chars $3000-$37FF\n"},
        {"chars-mc $3800-$3807", "chars-mc $3800-$3807\n"},
        {"label $0840 main_loop", "label $0840 main_loop\n"},
        {"label $D020 border", "label $D020 border\n"},
        {"label $0840 _x1", "label $0840 _x1\n"},
        {"comment $0840 set up the screen", "comment $0840 set up the screen\n"},
        {"comment $0840   spaced\t", "comment $0840 spaced\n"},
        {"note $0840 The program's main part.", "note $0840 The program's main part.\n"},
        {"note $0840 Grüße, ünïcode", "note $0840 Grüße, ünïcode\n"},
        {"label $0840 main_loop\r", "label $0840 main_loop\n"},
        {"constant WHITE 1", "constant WHITE 1\n"},
        {"constant SPRITES_ON %00000011", "constant SPRITES_ON %00000011\n"},
        {"constant SCREEN $0400", "constant SCREEN $0400\n"},
        {"constant MOST 65535", "constant MOST 65535\n"},
        {"operand $0840 decimal", "operand $0840 decimal\n"},
        {"operand $0840 hex", "operand $0840 hex\n"},
        {"operand $0840 binary", "operand $0840 binary\n"},
        {"operand $0840 char", "operand $0840 char\n"},
        {"operand $0840 screen", "operand $0840 screen\n"},
        {"operand $0840 WHITE", "operand $0840 WHITE\n"},
        {"operand $0840 table+2", "operand $0840 table+2\n"},
        {"operand $0840 SCREEN-1", "operand $0840 SCREEN-1\n"},
        {"operand $0840 table+$10", "operand $0840 table+$10\n"},
        {"operand $0840 <table", "operand $0840 <table\n"},
        {"operand $0840 >table", "operand $0840 >table\n"},
        {"break $0840", "break $0840\n"},
        {"break e5cd", "break $E5CD\n"},
        {"watch $D020-$D020", "watch $D020-$D020\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto project = Parse(std::string(kHeader) + c.line + "\n", error);
        ASSERT_TRUE(project) << c.line << ": " << error;
        EXPECT_EQ(WriteProject(*project), std::string(kHeader) + c.written) << c.line;
    }
}

TEST(ProjectFile, BadLinesNameTheFileAndTheLine) {
    const std::string longLine = "note $0840 " + std::string(990, 'x');
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"frobnicate", "hello.korpel:3: unknown statement \"frobnicate\""},
        {"also", "hello.korpel:3: \"also\" needs a file name"},
        {"Label $0840 x", "hello.korpel:3: unknown statement \"Label\""},
        {"entry", "hello.korpel:3: '' is no address: hex digits expected"},
        {"entry $10000", "hello.korpel:3: '$10000' is no address: above $FFFF"},
        {"entry $08G0", "hello.korpel:3: '$08G0' is no address: 'G' is no hex digit"},
        {"code $0850-$0840", "hello.korpel:3: '$0850-$0840' is no range: its start lies above its end"},
        {"data $0840", "hello.korpel:3: '$0840' is no range: START-END expected"},
        {"label $0840", "hello.korpel:3: \"label\" needs a name after the address"},
        {"label $0840 1st", "hello.korpel:3: the name \"1st\" starts with a digit"},
        {"label $0840 a-b", "hello.korpel:3: the name \"a-b\" holds a character other than letters, digits and \"_\""},
        {"label $0840 " + std::string(65, 'a'), "hello.korpel:3: the name \"" + std::string(65, 'a') + "\" is longer than 64 characters"},
        {"label $0840 lda", "hello.korpel:3: the name \"lda\" is a mnemonic, register or directive of an assembler"},
        {"label $0840 X", "hello.korpel:3: the name \"X\" is a mnemonic, register or directive of an assembler"},
        {"label $0840 Processor", "hello.korpel:3: the name \"Processor\" is a mnemonic, register or directive of an assembler"},
        {"label $0840 lax", "hello.korpel:3: the name \"lax\" is a mnemonic, register or directive of an assembler"},
        {"label $0840 loop\nlabel $0841 LOOP", "hello.korpel:4: the name \"LOOP\" is given to $0840 already"},
        {"label $0840 loop\nlabel $0840 again", "hello.korpel:4: $0840 has a name already: \"loop\""},
        {"comment $0840", "hello.korpel:3: \"comment\" needs a text after the address"},
        {"comment $0840   ", "hello.korpel:3: \"comment\" needs a text after the address"},
        {"note $0840", "hello.korpel:3: \"note\" needs a text after the address"},
        {"comment $0840 one\ncomment $0840 two", "hello.korpel:4: $0840 has a comment already"},
        {longLine, "hello.korpel:3: the line is longer than 1,000 characters"},
        {std::string("note $0840 a\0b", 14), "hello.korpel:3: the line holds a NUL byte"},
        {"note $0840 a\x01", "hello.korpel:3: the line holds a control character"},
        {"note $0840 \xC3", "hello.korpel:3: the line is not UTF-8 text"},
        {"cpu 65816", "hello.korpel:3: \"cpu\" takes 6502 or 6510"},
        {"cpu 6510\ncpu 6510", "hello.korpel:4: a second \"cpu\" statement"},
        {"machine amiga", "hello.korpel:3: \"machine\" takes one of c64, vic20, c128, plus4, c16, pet, 1541"},
        {"machine c128\nmachine c128", "hello.korpel:4: a second \"machine\" statement"},
        {"program again.prg", "hello.korpel:3: a second \"program\" statement"},
        {"sha256 1234", "hello.korpel:3: \"sha256\" takes 64 hex digits"},
        {"korpel-project 1", "hello.korpel:3: a second \"korpel-project\" statement"},
        {"constant", "hello.korpel:3: \"constant\" needs a name and a number"},
        {"constant WHITE", "hello.korpel:3: \"constant\" needs a number after the name"},
        {"constant WHITE one", "hello.korpel:3: \"one\" is no number from 0 to 65535 (decimal, $hex or %binary)"},
        {"constant WHITE 65536", "hello.korpel:3: \"65536\" is no number from 0 to 65535 (decimal, $hex or %binary)"},
        {"constant WHITE %102", "hello.korpel:3: \"%102\" is no number from 0 to 65535 (decimal, $hex or %binary)"},
        {"constant 1st 1", "hello.korpel:3: the name \"1st\" starts with a digit"},
        {"constant sta 1", "hello.korpel:3: the name \"sta\" is a mnemonic, register or directive of an assembler"},
        {"constant ONE 1\nconstant one 2", "hello.korpel:4: the name \"one\" is a constant's already"},
        {"label $0840 one\nconstant ONE 1", "hello.korpel:4: the name \"ONE\" is given to $0840 already"},
        {"constant ONE 1\nlabel $0840 one", "hello.korpel:4: the name \"one\" is a constant's already (line 3)"},
        {"operand $0840", "hello.korpel:3: \"operand\" needs a form after the address"},
        {"operand $0840 $12",
         "hello.korpel:3: \"$12\" is no operand form: hex, decimal, binary, char, screen, or a name with an optional offset"},
        {"operand $0840 12",
         "hello.korpel:3: \"12\" is no operand form: hex, decimal, binary, char, screen, or a name with an optional offset"},
        {"operand $0840 table*2", "hello.korpel:3: \"table*2\": the name's offset must be + or - a number"},
        {"operand $0840 <table+1", "hello.korpel:3: \"<table+1\": a byte of a name (<NAME, >NAME) takes no offset"},
        {"operand $0840 hex\noperand $0840 decimal", "hello.korpel:4: $0840 has an operand form already"},
        {"break", "hello.korpel:3: '' is no address: hex digits expected"},
        {"watch $D020", "hello.korpel:3: '$D020' is no range: START-END expected"},
        {"watch $D021-$D020", "hello.korpel:3: '$D021-$D020' is no range: its start lies above its end"},
        {"split $1000-$1003", "hello.korpel:3: \"split\" needs two ranges, START-END START-END"},
        {"split $1000-$1003 $1010", "hello.korpel:3: '$1010' is no range: START-END expected"},
        {"split-hl $1000-$1003 $1010-$1012",
         "hello.korpel:3: \"split-hl\": the ranges $1000-$1003 and $1010-$1012 differ in length (4 and 3 bytes)"},
        {"split-rts $1000-$1003 $1002-$1005", "hello.korpel:3: \"split-rts\": the ranges $1000-$1003 and $1002-$1005 overlap"},
        {"runs $0900-$09FF", "hello.korpel:3: \"runs\" needs a range and the address it runs at, START-END ADDRESS"},
        {"runs $0900-$09FF $FF01", "hello.korpel:3: \"runs\": $0900-$09FF at $FF01 would run past $FFFF"},
        {"runs $0900 $C000", "hello.korpel:3: '$0900' is no range: START-END expected"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(std::string(kHeader) + c.line + "\n", error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ProjectFile, TheHeaderIsChecked) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"korpel-project 2\nprogram a.prg\n", "hello.korpel:1: the project is of version 2: it needs a newer Korpel"},
        {"# made by a script\n\nkorpel-project 17\n", "hello.korpel:3: the project is of version 17: it needs a newer Korpel"},
        {"korpel-project one\n", "hello.korpel:1: \"korpel-project\" takes a version number"},
        {"program a.prg\n", "hello.korpel:1: not a Korpel project: the first statement must be \"korpel-project 1\""},
        {"", "hello.korpel: not a Korpel project: its first statement is not \"korpel-project 1\""},
        {"korpel-project 1\n", "hello.korpel: the project names no program (\"program FILE\")"},
        {"korpel-project 1\nprogram\n", "hello.korpel:2: \"program\" needs a file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ProjectFile, WritesAFixedOrderAndReadsItBackToTheSameBytes) {
    const std::string text =
        "korpel-project 1\n"
        "# by hand\n"
        "note $0840 second line of a note\n"
        "label $D020 border\n"
        "words $1199-$11B2\n"
        "cpu 6510\n"
        "machine pet\n"
        "label $0840 main_loop\n"
        "note $0830 above\n"
        "program dir with spaces/hello.prg\n"
        "also music.sid\n"
        "comment $0840 set up the screen\n"
        "also rom.bin@$E000\n"
        "note $0840 third\n"
        "code $0840-$084F\n"
        "entry $080D\n"
        "data $0800-$0801\n"
        "text $10AC-$10B7\n"
        "entry $080D\n"
        "screen $2000-$203F\n"
        "chars-mc $3800-$3807\n"
        "sprites $2040-$207F\n"
        "operand $0842 WHITE\n"
        "constant white 1\n"
        "operand $0840 decimal\n"
        "constant BLUE 6\n"
        "watch $0400-$07E7\n"
        "break $0850\n"
        "watch $D020-$D020\n"
        "break $0840\n"
        "break $0850\n"
        "sha256 " + std::string(64, 'a') + "\n";
    const std::string expected =
        "korpel-project 1\n"
        "program dir with spaces/hello.prg\n"
        "also music.sid\n"
        "also rom.bin@$E000\n"
        "sha256 " + std::string(64, 'a') + "\n"
        "cpu 6510\n"
        "machine pet\n"
        "entry $080D\n"
        "code $0840-$084F\n"
        "data $0800-$0801\n"
        "text $10AC-$10B7\n"
        "screen $2000-$203F\n"
        "words $1199-$11B2\n"
        "sprites $2040-$207F\n"
        "chars-mc $3800-$3807\n"
        "label $0840 main_loop\n"
        "label $D020 border\n"
        "constant BLUE 6\n"
        "constant white 1\n"
        "operand $0840 decimal\n"
        "operand $0842 WHITE\n"
        "comment $0840 set up the screen\n"
        "note $0830 above\n"
        "note $0840 second line of a note\n"
        "note $0840 third\n"
        "break $0840\n"
        "break $0850\n"
        "watch $0400-$07E7\n"
        "watch $D020-$D020\n";
    std::string error;
    const auto first = Parse(text, error);
    ASSERT_TRUE(first) << error;
    const std::string written = WriteProject(*first);
    EXPECT_EQ(written, expected);
    const auto second = Parse(written, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(WriteProject(*second), written);
}

TEST(ProjectFile, TheLaterMarkWinsTheBytesTheyShare) {
    std::string error;
    const auto project = Parse(std::string(kHeader) +
                                   "code $1000-$10FF\n"
                                   "text $1010-$101F\n"
                                   "data $1018-$1030\n"
                                   "words $10F0-$1200\n",
                               error);
    ASSERT_TRUE(project) << error;
    EXPECT_EQ(WriteProject(*project), std::string(kHeader) +
                                          "code $1000-$100F\n"
                                          "code $1031-$10EF\n"
                                          "data $1018-$1030\n"
                                          "text $1010-$1017\n"
                                          "words $10F0-$1200\n");
    Project undefined = *project;
    undefined.SetMark({0x1000, 0x1FFF}, std::nullopt);
    EXPECT_TRUE(undefined.Marks().empty());
}

// A file read at once and the same marks set one by one, two ways to the
// same marks, on random overlapping ranges; and every byte's mark is the
// last statement's that covers it, counted byte by byte here.
TEST(ProjectFile, ReadingAtOnceMarksAsSettingOneByOne) {
    std::uint32_t x = 12345;
    auto next = [&](std::uint32_t below) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x % below;
    };
    const char* const kinds[] = {"code", "data", "text", "sprites-mc"};
    for (int round = 0; round < 20; ++round) {
        std::string text = kHeader;
        Project oneByOne;
        std::vector<int> last(0x10000, -1);  // the statement that marks each byte last
        for (int n = 0; n < 60; ++n) {
            const auto first = static_cast<std::uint16_t>(round < 10 ? 0x1000 + next(0x200) : next(0x10000));
            const auto end = static_cast<std::uint16_t>(std::min<std::uint32_t>(0xFFFF, first + next(round < 10 ? 0x80 : 0x4000)));
            const int kind = static_cast<int>(next(4));
            text += std::string(kinds[kind]) + " " + text::FormatRange(first, end) + "\n";
            oneByOne.SetMark({first, end}, analysis::FindMarkKind(kinds[kind])->kind, n + 3);
            for (std::uint32_t a = first; a <= end; ++a) last[a] = n + 3;
        }
        std::string error;
        const auto atOnce = Parse(text, error);
        ASSERT_TRUE(atOnce) << error;
        ASSERT_EQ(atOnce->Marks().size(), oneByOne.Marks().size()) << round;
        for (std::size_t i = 0; i < oneByOne.Marks().size(); ++i) {
            const MarkedRange& a = atOnce->Marks()[i];
            const MarkedRange& b = oneByOne.Marks()[i];
            EXPECT_EQ(std::tie(a.range.first, a.range.last, a.kind, a.line),
                      std::tie(b.range.first, b.range.last, b.kind, b.line));
        }
        std::vector<int> marked(0x10000, -1);
        for (const MarkedRange& m : atOnce->Marks())
            for (std::uint32_t a = m.range.first; a <= m.range.last; ++a) marked[a] = m.line;
        EXPECT_EQ(marked, last) << round;
    }
}

// Names are found regardless of case, also after a rename and a removal.
TEST(ProjectFile, ANameIsFoundByItsAddressWhateverItsCase) {
    std::string error;
    auto project = Parse(std::string(kHeader) + "label $2000 Start\nlabel $1000 loop\n", error);
    ASSERT_TRUE(project) << error;
    EXPECT_EQ(project->AddressOfName("START"), 0x2000);
    EXPECT_EQ(project->AddressOfName("Loop"), 0x1000);
    project->SetName(0x2000, "begin");
    EXPECT_FALSE(project->AddressOfName("start"));
    EXPECT_EQ(project->AddressOfName("BEGIN"), 0x2000);
    project->SetName(0x1000, "");
    EXPECT_FALSE(project->AddressOfName("loop"));
    project->SetName(0x3000, "LOOP");
    const Project copy = *project;
    EXPECT_EQ(copy.AddressOfName("loop"), 0x3000);
    EXPECT_EQ(Parse(std::string(kHeader) + "label $2000 Start\nlabel $1000 START\n", error), std::nullopt);
    EXPECT_EQ(error, "hello.korpel:4: the name \"START\" is given to $2000 already");
}

TEST(ProjectProgram, MarksOutsideTheBodyAreErrorsOrWithAChangedProgramDropped) {
    std::string error;
    const auto project = Parse(std::string(kHeader) +
                                   "entry $C000\n"
                                   "code $C000-$C00F\n"
                                   "label $FFD2 out\n"
                                   "data $C010-$C100\n"
                                   "note $C200 gone\n"
                                   "operand $C300 decimal\n"
                                   "constant ONE 1\n",
                               error);
    ASSERT_TRUE(project) << error;
    listing::ListingOptions options;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ApplyProject(*project, "hello.korpel", 0xC000, 0x20, false, options, warnings, error));
    EXPECT_EQ(error, "hello.korpel:6: data range $C010-$C100 lies outside the program's body: the body covers $C000-$C01F");
    ASSERT_TRUE(ApplyProject(*project, "hello.korpel", 0xC000, 0x20, true, options, warnings, error));
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "hello.korpel:6: data range $C010-$C100 no longer lies in the program's body, and is dropped",
                            "hello.korpel:8: the operand form at $C300 no longer lies in the program's body, and is dropped",
                            "hello.korpel:7: the note at $C200 no longer lies in the program's body, and is dropped"}));
    EXPECT_TRUE(options.OperandForms.empty());
    ASSERT_EQ(options.Constants.size(), 1u);  // a constant is no address
    EXPECT_EQ(options.Constants[0].value, 1);
    EXPECT_EQ(options.Analyze, 1);
    EXPECT_EQ(options.Entries, std::vector<std::uint16_t>{0xC000});
    ASSERT_EQ(options.Marks.size(), 1u);
    EXPECT_EQ(options.Marks[0].kind, analysis::MarkKind::Code);
    EXPECT_TRUE(options.Notes.empty());
    ASSERT_EQ(options.Names.size(), 1u);  // a name may be anywhere
    EXPECT_EQ(options.Names[0].text, "out");
}

// Split tables: two ranges each, written back as read, taking their bytes
// from the marks; a mark or Undefine over any of their bytes takes the whole
// table away; outside the body as the other marks.
TEST(ProjectFile, SplitTablesHoldTwoRangesAndGoAsAWhole) {
    std::string error;
    const std::string text = std::string(kHeader) +
                             "data $1000-$10FF\n"
                             "split $1000-$1003 $1004-$1007\n"
                             "split-hl $1010-$1011 $1020-$1021\n"
                             "split-rts $1030-$1030 $1031-$1031\n";
    auto project = Parse(text, error);
    ASSERT_TRUE(project) << error;
    EXPECT_EQ(WriteProject(*project), std::string(kHeader) +
                                          "data $1008-$100F\ndata $1012-$101F\ndata $1022-$102F\ndata $1032-$10FF\n"
                                          "split $1000-$1003 $1004-$1007\n"
                                          "split-hl $1010-$1011 $1020-$1021\n"
                                          "split-rts $1030-$1030 $1031-$1031\n");
    ASSERT_EQ(project->Splits().size(), 3u);
    EXPECT_EQ(project->Splits()[1].line, 5);
    listing::ListingOptions options;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ApplyProject(*project, "hello.korpel", 0x1000, 0x100, false, options, warnings, error)) << error;
    ASSERT_EQ(options.Marks.size(), 7u);
    EXPECT_EQ(options.Marks[5].kind, analysis::MarkKind::SplitHighLow);
    EXPECT_EQ(options.Marks[5].range.first, 0x1010);
    EXPECT_EQ(options.Marks[5].second.first, 0x1020);
    // The second range outside the body.
    const auto outside = Parse(std::string(kHeader) + "split-hl $1010-$1011 $1020-$1021\n", error);
    ASSERT_TRUE(outside) << error;
    EXPECT_FALSE(ApplyProject(*outside, "hello.korpel", 0x1000, 0x21, false, options, warnings, error));
    EXPECT_EQ(error, "hello.korpel:3: split-hl range $1020-$1021 lies outside the program's body: the body covers $1000-$1020");
    ASSERT_TRUE(ApplyProject(*outside, "hello.korpel", 0x1000, 0x21, true, options, warnings, error));
    EXPECT_EQ(warnings.back(), "hello.korpel:3: split-hl range $1020-$1021 no longer lies in the program's body, and is dropped");
    EXPECT_TRUE(options.Marks.empty());

    project->SetMark({0x1021, 0x1021}, analysis::MarkKind::Code);
    project->SetMark({0x1002, 0x1002}, std::nullopt);
    ASSERT_EQ(project->Splits().size(), 1u);
    EXPECT_EQ(project->Splits()[0].kind, analysis::MarkKind::SplitRts);
    // A new table takes the bytes of an old one it overlaps.
    project->SetSplit({{0x1031, 0x1032}, analysis::MarkKind::SplitLowHigh, 0, {0x1040, 0x1041}});
    ASSERT_EQ(project->Splits().size(), 1u);
    EXPECT_EQ(project->Splits()[0].kind, analysis::MarkKind::SplitLowHigh);
}

// Code that runs elsewhere: a range and its run address, written back as
// read; a new one takes the place of those it meets, loaded or running;
// marks inside it stay; Undefine takes it away.
TEST(ProjectFile, CodeThatRunsElsewhere) {
    std::string error;
    auto project = Parse(std::string(kHeader) +
                             "runs $0A00-$0AFF $C000\n"
                             "data $0910-$091F\n"
                             "runs $0900-$09FF $C100\n",
                         error);
    ASSERT_TRUE(project) << error;
    EXPECT_EQ(WriteProject(*project), std::string(kHeader) + "data $0910-$091F\nruns $0900-$09FF $C100\nruns $0A00-$0AFF $C000\n");
    listing::ListingOptions options;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ApplyProject(*project, "hello.korpel", 0x0900, 0x200, false, options, warnings, error)) << error;
    ASSERT_EQ(options.Marks.size(), 3u);
    EXPECT_EQ(options.Marks[1].kind, analysis::MarkKind::Runs);
    EXPECT_EQ(options.Marks[1].second.first, 0xC100);
    EXPECT_EQ(options.Marks[1].second.last, 0xC1FF);
    EXPECT_FALSE(ApplyProject(*project, "hello.korpel", 0x0900, 0x180, false, options, warnings, error));
    EXPECT_EQ(error, "hello.korpel:3: runs range $0A00-$0AFF lies outside the program's body: the body covers $0900-$0A7F");

    // Runs where another runs: that one goes.
    project->SetRuns({{0x0A00, 0x0A0F}, analysis::MarkKind::Runs, 0, {0xC150, 0xC15F}});
    ASSERT_EQ(project->Runs().size(), 1u);
    EXPECT_EQ(project->Runs()[0].range.first, 0x0A00);
    project->SetMark({0x0A04, 0x0A05}, analysis::MarkKind::Text);
    ASSERT_EQ(project->Runs().size(), 1u);
    project->RemoveRuns({0x0A0F, 0x0A10});
    EXPECT_TRUE(project->Runs().empty());
    EXPECT_EQ(project->Marks().size(), 2u);
    project->SetRuns({{0x0A00, 0x0A0F}, analysis::MarkKind::Runs, 0, {0xC150, 0xC15F}});
    project->SetMark({0x0A00, 0x0A00}, std::nullopt);
    EXPECT_TRUE(project->Runs().empty());
}

TEST(ProjectProgram, TheHashIsThatOfTheFileAsRead) {
    // sha256sum of the three bytes 01 08 60.
    const std::uint8_t body[] = {0x60};
    EXPECT_EQ(program::ProgramSha256(0x0801, body), "e06a8c9fd2d4396b09c2c18c7d0040b1cc662957902463e14981fec6de3fad91");
}

TEST(ProjectProgram, TheProgramIsFoundBesideTheProject) {
    EXPECT_EQ(ProgramPath("work/hello.korpel", "hello.prg"), "work/hello.prg");
    EXPECT_EQ(ProgramPath("hello.korpel", "hello.prg"), "hello.prg");
    EXPECT_EQ(ProgramPath("work/hello.korpel", "/abs/hello.prg"), "/abs/hello.prg");
    EXPECT_EQ(ProgramPath("work/hello.korpel", "games.d64:HELLO"), "work/games.d64:HELLO");
    EXPECT_EQ(ProgramNameFor("/w/hello.korpel", "/w/hello.prg"), "hello.prg");
    EXPECT_EQ(ProgramNameFor("/w/hello.korpel", "/x/hello.prg"), "/x/hello.prg");
}

}  // namespace
}  // namespace korpel::project
