#include "c64/basic_program.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "c64/basic_keywords.h"
#include "c64/basic_tokens.h"
#include "temp_dir.h"

namespace korpel::c64 {
namespace {

using test::Bytes;

// A tokenised program from its lines' texts, linked as BASIC links them.
Bytes Program(const std::vector<std::pair<int, Bytes>>& lines, std::uint16_t load = 0x0801) {
    Bytes body;
    for (const auto& [number, text] : lines) {
        const std::size_t next = load + body.size() + 4 + text.size() + 1;
        body.push_back(static_cast<std::uint8_t>(next));
        body.push_back(static_cast<std::uint8_t>(next >> 8));
        body.push_back(static_cast<std::uint8_t>(number));
        body.push_back(static_cast<std::uint8_t>(number >> 8));
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0);
    }
    body.push_back(0);
    body.push_back(0);
    return body;
}

Bytes Text(const std::string& ascii) { return Bytes(ascii.begin(), ascii.end()); }

Bytes Sys(const std::string& argument) {
    Bytes text{kSysToken};
    for (char c : argument) text.push_back(static_cast<std::uint8_t>(c));
    return text;
}

TEST(ParseBasicProgram, ReadsTheUsualStub) {
    const Bytes body = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
    const BasicProgram program = ParseBasicProgram(body, 0x0801);
    ASSERT_EQ(program.lines.size(), 1u);
    EXPECT_EQ(program.lines[0].offset, 0);
    EXPECT_EQ(program.lines[0].length, 10u);
    EXPECT_EQ(program.lines[0].number, 10);
    EXPECT_EQ(program.lines[0].text, "10 SYS2061");  // as LIST shows it: no blank is stored
    EXPECT_TRUE(program.terminated);
    EXPECT_EQ(program.length, 12);
    ASSERT_TRUE(program.sys);
    EXPECT_EQ(*program.sys, 2061);
    EXPECT_EQ(*program.sys, 0x0801 + program.length);
}

TEST(ParseBasicProgram, ReadsCc65sStubWithItsVersionAsLineNumber) {
    // cl65 -t c64 of cc65 2.19: line 800.
    const Bytes body = {0x0B, 0x08, 0x20, 0x03, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0xA5, 0x01};
    const BasicProgram program = ParseBasicProgram(body, 0x0801);
    ASSERT_EQ(program.lines.size(), 1u);
    EXPECT_EQ(program.lines[0].text, "800 SYS2061");
    EXPECT_EQ(program.length, 12);
    EXPECT_EQ(program.sys, 2061);
}

TEST(ParseBasicProgram, TakesTheSysArgumentsBasicAccepts) {
    const struct {
        const char* argument;
        int target;  // -1: none
    } cases[] = {
        {"2061", 2061},       {" 2062", 2062},    {"(2064)", 2064},      {" ( 49152 )", 49152},
        {"2 0 6 1", 2061},    {"49152:END", 49152}, {"49152,1,2", 49152}, {"(2064", -1},
        {"0", 0},             {"65535", 65535},   {"65536", -1},         {"", -1},
        {"A", 0},             {"-1", -1},         {"99999999999", -1},   {"((((2061))))", 2061},
    };
    for (const auto& c : cases) {
        const BasicProgram program = ParseBasicProgram(Program({{10, Sys(c.argument)}}), 0x0801);
        ASSERT_EQ(program.lines.size(), 1u) << c.argument;
        if (c.target < 0) {
            EXPECT_FALSE(program.sys) << c.argument;
        } else {
            EXPECT_EQ(program.sys, c.target) << c.argument;
        }
    }
}

TEST(SysArgument, EvaluatesTokenisedArithmeticWithBasicsPrecedence) {
    const struct {
        Bytes text;
        int target;
    } cases[] = {
        {{'2', '0', '4', '8', 0xAA, '1', '3'}, 2061},             // 2048+13
        {{'4', '0', '9', '6', 0xAC, '2', 0xAA, '1'}, 8193},       // 4096*2+1
        {{'1', 0xAA, '4', '0', '9', '6', 0xAC, '2'}, 8193},       // 1+4096*2
        {{'(', '1', 0xAA, '1', ')', 0xAC, '3'}, 6},               // (1+1)*3
        {{'9', 0xAD, '2'}, 4},                                    // 9/2, truncated
        {{'1', 0xAD, '0'}, -1},                                   // division by zero
        {{'1', 0xAB, '2'}, -1},                                   // negative
        {{'1', 0xAA}, -1},                                        // operand missing
        {{'1', 0xAA, 0xC2, '(', '4', '3', ')'}, 2},               // 1+PEEK(43)
        {{0xC2, '(', '4', '5', ')'}, -1},                         // PEEK(45): not known
        {{0xC2, '4', '3'}, -1},                                   // PEEK without parentheses
        // SYS(PEEK(43)+256*PEEK(44)+71): 71 bytes past the start of BASIC
        {{'(', 0xC2, '(', '4', '3', ')', 0xAA, '2', '5', '6', 0xAC, 0xC2, '(', '4', '4', ')', 0xAA, '7', '1', ')'},
         0x0848},
    };
    // A product too large for a double (forty factors of almost 10^9), then
    // times zero: not a number at all.
    Bytes overflow = {'1'};
    for (int i = 0; i < 40; ++i) overflow.insert(overflow.end(), {0xAC, '9', '9', '9', '9', '9', '9', '9', '9', '9'});
    EXPECT_FALSE(SysArgument(overflow));
    overflow.insert(overflow.end(), {0xAC, '0'});
    EXPECT_FALSE(SysArgument(overflow));
    for (const auto& c : cases) {
        const auto target = SysArgument(c.text);
        if (c.target < 0) {
            EXPECT_FALSE(target) << DetokeniseLine(c.text);
        } else {
            EXPECT_EQ(target, c.target) << DetokeniseLine(c.text);
        }
    }
}

// BASIC's evaluator takes only a few levels of parentheses; so does this,
// without running out of stack on any depth.
TEST(SysArgument, BoundsTheNestingOfParentheses) {
    for (const std::size_t depth : {std::size_t{16}, std::size_t{17}, std::size_t{40000}}) {
        Bytes text(depth, '(');
        text.push_back('7');
        text.insert(text.end(), depth, ')');
        const auto target = SysArgument(text);
        if (depth <= 16) {
            EXPECT_EQ(target, 7) << depth;
        } else {
            EXPECT_FALSE(target) << depth;
        }
    }
}

TEST(ParseBasicProgram, ListsEveryLineAndTakesTheFirstSysThatNamesAnAddress) {
    Bytes print = {0x99, '"', 'H', 'I', 0x9E, '"'};  // PRINT"HI{yel}": SYS's byte inside quotes
    Bytes rem = {0x8F, ' ', 0x9E, '1', '2'};          // REM SYS12
    Bytes end = {0x80, ':', 0x9E, '1', '2'};          // END:SYS12: never reached
    const Bytes body = Program({{10, print}, {20, rem}, {30, end}, {40, Sys("4096")}, {50, Sys("8192")}});
    const BasicProgram program = ParseBasicProgram(body, 0x0801);
    ASSERT_EQ(program.lines.size(), 5u);
    EXPECT_EQ(program.lines[0].text, "10 PRINT\"HI{yel}\"");
    EXPECT_EQ(program.lines[1].text, "20 REM SYS12");
    EXPECT_EQ(program.lines[2].text, "30 END:SYS12");
    EXPECT_EQ(program.lines[3].text, "40 SYS4096");
    EXPECT_FALSE(program.sys);  // END runs first: no SYS ever runs
    const Bytes skipped = Program({{10, print}, {20, rem}, {40, Sys("4096")}, {50, Sys("8192")}});
    EXPECT_EQ(ParseBasicProgram(skipped, 0x0801).sys, 4096);
    EXPECT_TRUE(program.terminated);
    EXPECT_EQ(program.length, static_cast<std::int64_t>(body.size()));
    std::int64_t offset = 0;
    for (const BasicLine& line : program.lines) {
        EXPECT_EQ(line.offset, offset);
        offset += line.length;
    }
    EXPECT_EQ(offset + 2, program.length);
}

// Each case: the body, and how many lines stay BASIC.
struct BrokenCase {
    const char* what;
    Bytes body;
    std::size_t lines;
    bool terminated;
};

TEST(ParseBasicProgram, EndsTheBasicPartWhereTheChainStopsMakingSense) {
    const Bytes good = Program({{10, Sys("2061")}});  // 10 bytes of line, then 00 00
    auto with = [](Bytes b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    Bytes longLine(4, 0);
    longLine.insert(longLine.end(), 300, 'A');
    longLine.push_back(0);
    longLine[0] = 0x31;  // a link past the text, so only the length is at fault
    longLine[1] = 0x09;
    Bytes noTerminator = good;
    noTerminator.resize(10);
    Bytes codeAfter = good;  // the link points at the bytes after the line: code, no end link
    codeAfter.resize(10);
    codeAfter.insert(codeAfter.end(), {0xA9, 0x05, 0x60});
    Bytes secondBroken = Program({{10, Sys("2061")}, {20, Text("X")}});
    secondBroken[10] = 0x01;  // second line's link points back to the first
    secondBroken[11] = 0x08;
    Bytes staleLink = Program({{10, Sys("2061")}, {20, Text("X")}});
    staleLink[0] = 0x10;  // forward into the second line's text: still past the first line's $00
    const BrokenCase cases[] = {
        {"empty body", {}, 0, false},
        {"one byte", {0x0B}, 0, false},
        {"link only", {0x0B, 0x08}, 0, false},
        {"link and number only", {0x0B, 0x08, 0x0A, 0x00}, 0, false},
        {"end link alone", {0x00, 0x00, 0xA9, 0x00}, 0, false},
        // LOAD relinks the lines: a stored link only needs a high byte that is not $00.
        {"link backwards", with(good, 1, 0x07), 1, true},
        {"link to the line itself", with(with(good, 0, 0x01), 1, 0x08), 1, true},
        {"link into its own text", with(good, 0, 0x08), 1, true},
        {"link outside the body", with(good, 1, 0xC0), 1, true},
        {"link to the last byte", with(good, 0, 0x0C), 1, true},
        {"link to its own $00", with(good, 0, 0x0A), 1, true},
        {"link high byte $00", with(good, 1, 0x00), 0, false},
        {"a control code outside quotes", with(with(good, 1, 0xC0), 5, 0x05), 0, false},
        {"no $00 in the text", {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30}, 0, false},
        {"a line longer than LIST handles", longLine, 0, false},
        {"no end link", noTerminator, 0, false},
        {"code right after the line", codeAfter, 1, false},
        {"second line links backwards", secondBroken, 2, true},
        {"stale forward link", staleLink, 2, true},
        {"the usual stub", good, 1, true},
    };
    for (const BrokenCase& c : cases) {
        const BasicProgram program = ParseBasicProgram(c.body, 0x0801);
        EXPECT_EQ(program.lines.size(), c.lines) << c.what;
        EXPECT_EQ(program.terminated, c.terminated) << c.what;
        std::int64_t covered = 0;
        for (const BasicLine& line : program.lines) covered += line.length;
        EXPECT_EQ(program.length, covered + (program.terminated ? 2 : 0)) << c.what;
        EXPECT_LE(program.length, static_cast<std::int64_t>(c.body.size())) << c.what;
    }
}

// Every cut of a real program and every load address: never more than the
// body, the lines always a front part of the whole program's.
TEST(ParseBasicProgram, StaysInsideEveryTruncationAndRandomBody) {
    const Bytes whole = Program({{10, Text("\x99\"HELLO\"")}, {20, Sys(" 2100")}, {30, Text("\x80")}});
    const BasicProgram full = ParseBasicProgram(whole, 0x0801);
    ASSERT_EQ(full.lines.size(), 3u);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const BasicProgram program = ParseBasicProgram(part, 0x0801);
        EXPECT_LE(program.length, static_cast<std::int64_t>(cut));
        ASSERT_LE(program.lines.size(), full.lines.size());
        for (std::size_t i = 0; i < program.lines.size(); ++i) EXPECT_EQ(program.lines[i].text, full.lines[i].text);
    }
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        Bytes body = test::RandomBytes(seed % 64, seed);
        if (body.size() > 2 && seed % 2) {  // plausible first links, so the walk gets going
            body[0] = static_cast<std::uint8_t>(seed);
            body[1] = 0x08;
        }
        const BasicProgram program = ParseBasicProgram(body, 0x0801);
        EXPECT_LE(program.length, static_cast<std::int64_t>(body.size()));
    }
    // BASIC runs from $0801 only: the same lines loaded elsewhere are no BASIC part.
    for (const std::uint16_t load : {0x0800, 0x0840, 0xC000, 0xFFF0}) {
        const BasicProgram elsewhere = ParseBasicProgram(Program({{1, Sys("1")}}, load), load);
        EXPECT_TRUE(elsewhere.lines.empty()) << load;
        EXPECT_EQ(elsewhere.length, 0) << load;
    }
}

TEST(DetokeniseLine, ExpandsKeywordsOutsideQuotesAndMakesPetsciiReadable) {
    const struct {
        Bytes text;
        const char* readable;
    } cases[] = {
        {{0x99, '"', 0x93, 'H', 0xC9, '"', ';'}, "PRINT\"{clr}H{shift-I}\";"},
        {{0x99, '"', 0x99, 0x9E, '"', 0x99}, "PRINT\"{lgrn}{yel}\"PRINT"},
        {{0x8B, 'A', 0xB2, '1', 0xA7, 0x89, '1', '0'}, "IFA=1THENGOTO10"},
        {{0x81, 'I', 0xB2, '1', 0xA4, '9', 0xA9, '2'}, "FORI=1TO9STEP2"},
        {{0x97, '5', '3', '2', '8', '0', ',', '0'}, "POKE53280,0"},
        {{'A', 0xB2, '2', 0xAE, '3', 0xAA, 0xFF}, "A=2^3+{pi}"},
        {{'"', 0x5C, 0x5E, 0x5F, 0x5B, 0x5D, 0x40, 0xA0, 0x61, 0x7B, 0x01, 0xFF, '"'},
         "\"{pound}^{left arrow}[]@{shift space}{shift-A}{$7B}{$01}{pi}\""},
        {{0xCC, 0xFE, 0xCB}, "{$CC}{$FE}GO"},
        {{0x8F, ' ', 0x12, 'X'}, "REM {rvs on}X"},
        {{'"', 0x0D, 0x8D, 0x0E, 0x8E}, "\"{return}{shift return}{lower}{upper}"},
    };
    for (const auto& c : cases) EXPECT_EQ(DetokeniseLine(c.text), c.readable);
}

// All 76 keywords of BASIC V2 in token order, written down from the
// published token table (Commodore 64 Programmer's Reference Guide, BASIC
// keyword codes; the BASIC ROM's keyword table at $A09E as Lee Davison's
// commented disassembly lists it). The ROM's up arrow for $AE is written '^'.
TEST(BasicKeyword, EveryTokenHasThePublishedKeyword) {
    const char* const published[] = {
        "END",   "FOR",    "NEXT",  "DATA",  "INPUT#", "INPUT",  "DIM",   "READ",     // $80
        "LET",   "GOTO",   "RUN",   "IF",    "RESTORE", "GOSUB", "RETURN", "REM",     // $88
        "STOP",  "ON",     "WAIT",  "LOAD",  "SAVE",   "VERIFY", "DEF",   "POKE",     // $90
        "PRINT#", "PRINT", "CONT",  "LIST",  "CLR",    "CMD",    "SYS",   "OPEN",     // $98
        "CLOSE", "GET",    "NEW",   "TAB(",  "TO",     "FN",     "SPC(",  "THEN",     // $A0
        "NOT",   "STEP",   "+",     "-",     "*",      "/",      "^",     "AND",      // $A8
        "OR",    ">",      "=",     "<",     "SGN",    "INT",    "ABS",   "USR",      // $B0
        "FRE",   "POS",    "SQR",   "RND",   "LOG",    "EXP",    "COS",   "SIN",      // $B8
        "TAN",   "ATN",    "PEEK",  "LEN",   "STR$",   "VAL",    "ASC",   "CHR$",     // $C0
        "LEFT$", "RIGHT$", "MID$",  "GO",                                             // $C8
    };
    static_assert(std::size(published) == 76);
    EXPECT_EQ(kLastToken - kFirstToken + 1, 76);
    for (int t = 0; t < 76; ++t) {
        const auto token = static_cast<std::uint8_t>(0x80 + t);
        ASSERT_NE(BasicKeyword(token), nullptr) << t;
        EXPECT_STREQ(BasicKeyword(token), published[t]) << "token $" << std::hex << int(token);
        // And as LIST writes it: the keyword, then the rest of the line.
        const Bytes line = {token, '1'};
        EXPECT_EQ(DetokeniseLine(line), std::string(published[t]) + "1") << "token $" << std::hex << int(token);
    }
    EXPECT_EQ(BasicKeyword(0x7F), nullptr);
    EXPECT_EQ(BasicKeyword(0xCC), nullptr);
    EXPECT_EQ(BasicKeyword(0xFF), nullptr);  // pi is a character, not a keyword
    // Every byte value reads as plain printable ASCII.
    for (int c = 0; c < 256; ++c) {
        for (char ch : ReadablePetscii(static_cast<std::uint8_t>(c))) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c;
    }
}

// BASIC 3.5's tokens $CC-$FD as the Plus/4 and C16 user's guides list them;
// 7.0 keeps them, but for $CE, which leads its two-byte tokens there.
TEST(BasicKeyword, BasicThreePointFivesTokensAreThePublishedKeywords) {
    const char* const published[] = {
        "RGR",     "RCLR",   "RLUM",      "JOY",     "RDOT",   "DEC",    "HEX$",    "ERR$",     // $CC
        "INSTR",   "ELSE",   "RESUME",    "TRAP",    "TRON",   "TROFF",  "SOUND",   "VOL",      // $D4
        "AUTO",    "PUDEF",  "GRAPHIC",   "PAINT",   "CHAR",   "BOX",    "CIRCLE",  "GSHAPE",   // $DC
        "SSHAPE",  "DRAW",   "LOCATE",    "COLOR",   "SCNCLR", "SCALE",  "HELP",    "DO",       // $E4
        "LOOP",    "EXIT",   "DIRECTORY", "DSAVE",   "DLOAD",  "HEADER", "SCRATCH", "COLLECT",  // $EC
        "COPY",    "RENAME", "BACKUP",    "DELETE",  "RENUMBER", "KEY",  "MONITOR", "USING",    // $F4
        "UNTIL",   "WHILE",                                                                      // $FC
    };
    static_assert(std::size(published) == 0xFD - 0xCC + 1);
    EXPECT_EQ(LastToken(BasicVersion::V35), 0xFD);
    for (std::size_t i = 0; i < std::size(published); ++i) {
        const std::uint8_t token[] = {static_cast<std::uint8_t>(0xCC + i), 0x00};
        std::size_t length = 0;
        const char* keyword = KeywordAt(BasicVersion::V35, token, length);
        ASSERT_NE(keyword, nullptr) << std::hex << 0xCC + i;
        EXPECT_STREQ(keyword, published[i]) << std::hex << 0xCC + i;
        EXPECT_EQ(length, 1u);
        if (token[0] == 0xCE) continue;
        keyword = KeywordAt(BasicVersion::V70, token, length);
        ASSERT_NE(keyword, nullptr) << std::hex << 0xCC + i;
        EXPECT_STREQ(keyword, published[i]) << std::hex << 0xCC + i;
    }
}

// The readable form of every PETSCII character class, written down from the
// PETSCII table (Programmer's Reference Guide, appendix C, and the User's
// Guide's CHR$ codes): letters unshifted at $41-$5A, shifted at $C1-$DA and
// again at $61-$7A, each from its first to its last.
TEST(ReadablePetscii, WritesEachCharacterClassAsTheTableHasIt) {
    const struct {
        std::uint8_t code;
        const char* readable;
    } cases[] = {
        {0x20, " "},          {0x21, "!"},          {0x30, "0"},           {0x39, "9"},
        {0x40, "@"},          {0x41, "A"},          {0x4D, "M"},           {0x5A, "Z"},
        {0x5B, "["},          {0x5C, "{pound}"},    {0x5D, "]"},           {0x5E, "^"},
        {0x5F, "{left arrow}"}, {0x60, "{$60}"},    {0x61, "{shift-A}"},   {0x7A, "{shift-Z}"},
        {0x7B, "{$7B}"},      {0xC0, "{$C0}"},      {0xC1, "{shift-A}"},   {0xCD, "{shift-M}"},
        {0xDA, "{shift-Z}"},  {0xDB, "{$DB}"},      {0xFF, "{pi}"},        {0x00, "{$00}"},
        {0x05, "{wht}"},      {0x0D, "{return}"},   {0x11, "{down}"},      {0x12, "{rvs on}"},
        {0x13, "{home}"},     {0x14, "{del}"},      {0x1C, "{red}"},       {0x1D, "{right}"},
        {0x1E, "{grn}"},      {0x1F, "{blu}"},      {0x81, "{orng}"},      {0x85, "{f1}"},
        {0x8C, "{f8}"},       {0x90, "{blk}"},      {0x91, "{up}"},        {0x92, "{rvs off}"},
        {0x93, "{clr}"},      {0x94, "{inst}"},     {0x9D, "{left}"},      {0x9E, "{yel}"},
        {0x9F, "{cyn}"},      {0xA0, "{shift space}"},
        // The rest of the User's Guide's control codes, each by its key or colour.
        {0x08, "{lock}"},     {0x09, "{unlock}"},   {0x0E, "{lower}"},     {0x86, "{f3}"},
        {0x87, "{f5}"},       {0x88, "{f7}"},       {0x89, "{f2}"},        {0x8A, "{f4}"},
        {0x8B, "{f6}"},       {0x8D, "{shift return}"}, {0x8E, "{upper}"}, {0x95, "{brn}"},
        {0x96, "{lred}"},     {0x97, "{gry1}"},     {0x98, "{gry2}"},      {0x99, "{lgrn}"},
        {0x9A, "{lblu}"},     {0x9B, "{gry3}"},     {0x9C, "{pur}"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadablePetscii(c.code), c.readable) << "$" << std::hex << int(c.code);
}

// Lines of the later BASICs, each token's value taken from Commodore's own
// sources (cbmsrc): BASIC_PET_V4_REC/tokens for 4.0, BASIC_TED/tokens1.src
// for 3.5, BASIC_C128_04/tokens1.src and tokens2.src for 7.0, whose escape
// lists count from 2.
TEST(ParseBasicProgram, ReadsTheTokensOfEachLaterBasic) {
    const struct {
        BasicVersion version;
        std::uint16_t start;
        Bytes text;
        const char* listed;
    } cases[] = {
        {BasicVersion::V4, 0x0401, {0xD6, '"', 'X', '"', ':', 0xD7}, "10 DLOAD\"X\":CATALOG"},
        {BasicVersion::V4, 0x0401, {0xCC, ':', 0xD0, ':', 0xDA}, "10 CONCAT:HEADER:DIRECTORY"},
        {BasicVersion::V35, 0x1001, {0xDE, '1', ':', 0xE8, ':', 0xCC, '(', '0', ')'}, "10 GRAPHIC1:SCNCLR:RGR(0)"},
        {BasicVersion::V35, 0x1001, {0xEB, ' ', 0xFD, ' ', 'A', ':', 0xEC, ':', 0xCE, '(', '1', ')'},
         "10 DO WHILE A:LOOP:RLUM(1)"},
        {BasicVersion::V35, 0x1001, {0xF9, ' ', 0xFA, ' ', 0xD5}, "10 KEY MONITOR ELSE"},
        {BasicVersion::V70, 0x1C01, {0xFE, 0x25, ':', 0xFE, 0x02, '1', '5', ':', 0xFE, 0x26}, "10 FAST:BANK15:SLOW"},
        {BasicVersion::V70, 0x1C01, {0xCE, 0x02, '(', '1', ')', 0xAA, 0xCE, 0x0A, '(', 'A', ')'},
         "10 POT(1)+POINTER(A)"},
        {BasicVersion::V70, 0x1C01, {0xFE, 0x1F, ':', 0xFE, 0x21, ':', 0xFE, 0x23, ':', 0xDE, '1'},
         "10 STASH:FETCH:SWAP:GRAPHIC1"},
    };
    for (const auto& c : cases) {
        const BasicDialect dialect{c.start, c.version, 43};
        const BasicProgram program = ParseBasicProgram(Program({{10, c.text}}, c.start), c.start, dialect);
        ASSERT_EQ(program.lines.size(), 1u) << c.listed;
        EXPECT_EQ(program.lines[0].text, c.listed);
        EXPECT_TRUE(program.tokenised) << c.listed;
        // BASIC V2 has none of these tokens: the same bytes are no tokenised
        // V2 (the line is taken only because its link holds).
        EXPECT_FALSE(ParseBasicProgram(Program({{10, c.text}}, c.start), c.start, {c.start, BasicVersion::V2, 43})
                         .tokenised)
            << c.listed;
    }
    // 7.0's escapes with a second byte that names nothing ($FE $20 is left
    // unused on purpose) are no tokenised text.
    EXPECT_FALSE(ParseBasicProgram(Program({{10, {0xFE, 0x20}}}, 0x1C01), 0x1C01, {0x1C01, BasicVersion::V70, 45})
                     .tokenised);
}

// A SYS that reads the start of BASIC where the machine keeps its pointer:
// the PET at 40 and 41, the C128 at 45 and 46.
TEST(ParseBasicProgram, ReadsTheStartOfBasicWhereTheMachineKeepsItsPointer) {
    // SYS PEEK(low)+256*PEEK(low+1)+30, tokens and digits.
    auto sys = [](int low) {
        const std::string lo = std::to_string(low), hi = std::to_string(low + 1);
        Bytes text{kSysToken, 0xC2, '('};
        text.insert(text.end(), lo.begin(), lo.end());
        text.insert(text.end(), {')', 0xAA, '2', '5', '6', 0xAC, 0xC2, '('});
        text.insert(text.end(), hi.begin(), hi.end());
        text.insert(text.end(), {')', 0xAA, '3', '0'});
        return text;
    };
    const struct {
        std::uint16_t start;
        std::uint8_t txttab;
    } cases[] = {{0x0401, 40}, {0x1C01, 45}, {0x1001, 43}};
    for (const auto& c : cases) {
        const BasicDialect dialect{c.start, BasicVersion::V2, c.txttab};
        const BasicProgram program = ParseBasicProgram(Program({{10, sys(c.txttab)}}, c.start), c.start, dialect);
        ASSERT_TRUE(program.sys) << c.start;
        EXPECT_EQ(*program.sys, c.start + 30);
    }
    // Where the pointer is not (PEEK(43) on a PET) the argument names nothing known.
    EXPECT_FALSE(ParseBasicProgram(Program({{10, sys(43)}}, 0x0401), 0x0401, {0x0401, BasicVersion::V2, 40}).sys);
}

}  // namespace
}  // namespace korpel::c64
