// BASIC read and run as the C64 reads and runs it: expressions evaluated as
// BASIC V2 evaluates them, the statements that run before the first SYS,
// programs loaded below the start of BASIC. Every expectation is worked out
// by hand from BASIC's documented behaviour (the C64 Programmer's Reference
// Guide; the ROM's operator table at $A080 for the precedences).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "c64/basic_expression.h"
#include "c64/basic_program.h"
#include "temp_dir.h"

namespace korpel::c64 {
namespace {

using test::Bytes;

// BASIC V2's keywords in token order from $80, as the Programmer's
// Reference Guide lists them (the tokeniser tries them in this order).
const char* const kKeywords[] = {
    "END",   "FOR",    "NEXT", "DATA", "INPUT#", "INPUT", "DIM",    "READ",   "LET",  "GOTO",  "RUN",  "IF",
    "RESTORE", "GOSUB", "RETURN", "REM", "STOP",  "ON",    "WAIT",   "LOAD",   "SAVE", "VERIFY", "DEF", "POKE",
    "PRINT#", "PRINT", "CONT", "LIST", "CLR",    "CMD",   "SYS",    "OPEN",   "CLOSE", "GET",  "NEW",  "TAB(",
    "TO",    "FN",     "SPC(", "THEN", "NOT",    "STEP",  "+",      "-",      "*",    "/",     "^",    "AND",
    "OR",    ">",      "=",    "<",    "SGN",    "INT",   "ABS",    "USR",    "FRE",  "POS",   "SQR",  "RND",
    "LOG",   "EXP",    "COS",  "SIN",  "TAN",    "ATN",   "PEEK",   "LEN",    "STR$", "VAL",   "ASC",  "CHR$",
    "LEFT$", "RIGHT$", "MID$", "GO",
};

// A line typed in, tokenised as BASIC's tokeniser does it: outside quotes,
// each position takes the first keyword of the table that the text starts
// with; after REM and DATA (up to a colon) nothing is tokenised.
Bytes Crunch(const std::string& line) {
    Bytes out;
    bool quoted = false, rest = false, data = false;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (data && c == ':' && !quoted) data = false;
        if (quoted || rest || data) {
            out.push_back(static_cast<std::uint8_t>(c));
            ++i;
            continue;
        }
        int token = -1;
        for (int k = 0; k < static_cast<int>(std::size(kKeywords)); ++k)
            if (line.compare(i, std::strlen(kKeywords[k]), kKeywords[k]) == 0) {
                token = k;
                break;
            }
        if (token < 0) {
            out.push_back(static_cast<std::uint8_t>(c));
            ++i;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(0x80 + token));
        i += std::strlen(kKeywords[token]);
        if (token == 0x8F - 0x80) rest = true;
        if (token == 0x83 - 0x80) data = true;
    }
    return out;
}

// A program of numbered lines typed in, linked as LOAD links them, at `at`.
Bytes Program(const std::vector<std::pair<int, std::string>>& lines, std::uint16_t at = 0x0801) {
    Bytes body;
    for (const auto& [number, text] : lines) {
        const Bytes crunched = Crunch(text);
        const std::size_t next = at + body.size() + 4 + crunched.size() + 1;
        body.insert(body.end(), {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8),
                                 static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
        body.insert(body.end(), crunched.begin(), crunched.end());
        body.push_back(0);
    }
    body.insert(body.end(), {0, 0});
    return body;
}

// The expression's value in a program that has set nothing.
BasicResult Value(const std::string& expression) {
    const Bytes text = Crunch(expression);
    BasicState state({}, 0x0801, 0x0801);
    std::size_t at = 0;
    return EvaluateBasic(text, at, state);
}

TEST(EvaluateBasic, TakesBasicsPrecedenceAndFunctions) {
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"2+3*4", 14},          {"(2+3)*4", 20},       {"10-2-3", 5},         {"100/10/2", 5},
        {"2^3^2", 64},          {"-2^2", -4},          {"2^-1", 0.5},         {"2*-3", -6},
        {"NOT 0 AND 5", 5},     {"1 OR 2 AND 0", 1},   {"NOT 1+2", -4},       {"3>2", -1},
        {"2>=3", 0},            {"2<>3", -1},          {"2=>2", -1},          {"\"A\"<\"B\"", -1},
        {"2061+(1=1)", 2060},   {"LEN(\"AB\")", 2},    {"VAL(\"2061\")", 2061}, {"VAL(\" 20 61X\")", 2061},
        {"ASC(\"A\")", 65},     {"INT(-1.5)", -2},     {"ABS(-7)", 7},        {"SGN(-3)", -1},
        {"SQR(16)", 4},         {"INT(\xFF*1000)", 3141}, {"PEEK(43)+256*PEEK(44)", 2049}, {"1E3+.5E1", 1005},
        {"LEN(STR$(2061))", 5}, {"ASC(CHR$(65))", 65}, {"LEN(MID$(\"ABCDE\",2,3))", 3}, {"A+B7+ZZ", 0},
        {"GRAHAM", 0},          {"12 34", 1234},       {"LEN(LEFT$(\"ABC\",2)+RIGHT$(\"XYZ\",1))", 3},
    };
    for (const auto& c : cases) {
        const BasicResult r = Value(c.expression);
        EXPECT_EQ(r.error, BasicError::None) << c.expression;
        EXPECT_TRUE(r.value.Known()) << c.expression;
        EXPECT_DOUBLE_EQ(r.value.number, c.value) << c.expression;
    }
}

TEST(EvaluateBasic, StopsWhereBasicStopsWithAnError) {
    const struct {
        const char* expression;
        BasicError error;
    } cases[] = {
        {"", BasicError::Syntax},           {"1+", BasicError::Syntax},          {"(2064", BasicError::Syntax},
        {"1/0", BasicError::DivisionByZero}, {"1+\"A\"", BasicError::TypeMismatch},
        {"-\"A\"", BasicError::TypeMismatch}, {"LEN(5)", BasicError::TypeMismatch}, {"A$*2", BasicError::TypeMismatch},
        {"PEEK(-1)", BasicError::IllegalQuantity}, {"40000 AND 1", BasicError::IllegalQuantity},
        {"SQR(-1)", BasicError::IllegalQuantity}, {"LOG(0)", BasicError::IllegalQuantity}, {"CHR$(256)", BasicError::IllegalQuantity},
        {"ASC(\"\")", BasicError::IllegalQuantity}, {"1E39", BasicError::Overflow}, {"FN A(1)", BasicError::UndefinedFunction},
        {"A(11)", BasicError::BadSubscript},  {"PEEK 43", BasicError::Syntax},   {"2>>1", BasicError::Syntax},
    };
    for (const auto& c : cases) EXPECT_EQ(Value(c.expression).error, c.error) << c.expression;
}

TEST(EvaluateBasic, EndsTheExpressionWhereBasicsParserEndsIt) {
    const struct {
        const char* text;
        std::size_t end;  // bytes read, blanks after the expression included
    } cases[] = {
        {"2061 BY ME", 5},  // the blank is read past before B is seen
        {"2061:REM", 4},
        {"2061,1", 4},
        {"2068-GRAHAM", 11},
    };
    for (const auto& c : cases) {
        const Bytes text = Crunch(c.text);
        BasicState state({}, 0x0801, 0x0801);
        std::size_t at = 0;
        EXPECT_EQ(EvaluateBasic(text, at, state).error, BasicError::None) << c.text;
        EXPECT_EQ(at, c.end) << c.text;
    }
}

TEST(EvaluateBasic, LeavesWhatTheFileDoesNotGiveUnknown) {
    for (const char* expression : {"TI", "ST", "RND(1)", "PEEK(53280)", "FRE(0)", "2061+TI*0"}) {
        const BasicResult r = Value(expression);
        EXPECT_EQ(r.error, BasicError::None) << expression;
        EXPECT_FALSE(r.value.Known()) << expression;
    }
}

struct RunCase {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;
    int sys;               // -1: no entry
    const char* why = "";  // a part of the reason when there is none
};

TEST(ParseBasicProgram, TakesTheSysThatRunsFirst) {
    const RunCase cases[] = {
        {"the issue's SYS lines", {{2025, "SYS2068-GRAHAM"}}, 2068},
        {"", {{10, "SYS (2064)"}}, 2064},
        {"", {{10, "SYS 2*1024+16:REM"}}, 2064},
        {"", {{10, "SYS2061 BY ME"}}, 2061},
        {"variables", {{10, "A=2000:B=61:SYS A+B"}}, 2061},
        {"an integer variable", {{10, "A%=2061.7:SYS A%"}}, 2061},
        {"a string turned into a number", {{10, "A$=\"2061\":SYS VAL(A$)"}}, 2061},
        {"GOTO a SYS line further on", {{10, "GOTO 30"}, {20, "SYS 4096"}, {30, "SYS 2061"}}, 2061},
        {"GO TO", {{10, "GO TO 30"}, {20, "SYS 4096"}, {30, "SYS 2061"}}, 2061},
        {"GOSUB and RETURN", {{10, "GOSUB 100:SYS A"}, {100, "A=2061:RETURN"}}, 2061},
        {"IF false skips its line", {{10, "IF 1=2 THEN SYS 4096"}, {20, "SYS 2061"}}, 2061},
        {"IF true", {{10, "A=1"}, {20, "IF A THEN SYS 2061"}, {30, "SYS 4096"}}, 2061},
        {"IF GOTO", {{10, "IF 1 GOTO 30"}, {20, "SYS 4096"}, {30, "SYS 2061"}}, 2061},
        {"ON GOTO", {{10, "ON 2 GOTO 20,30"}, {20, "SYS 4096"}, {30, "SYS 2061"}}, 2061},
        {"ON past its list", {{10, "ON 3 GOTO 20,30:SYS 2061"}, {20, "SYS 4096"}}, 2061},
        {"FOR and NEXT", {{10, "FOR I=1 TO 10:S=S+I:NEXT I"}, {20, "SYS 2006+S"}}, 2061},
        {"FOR with STEP", {{10, "FOR I=10 TO 1 STEP -3:S=S+I:NEXT:SYS 2039+S"}}, 2061},
        {"READ and DATA", {{10, "READ A,B:SYS A*256+B"}, {20, "DATA 8,13"}}, 2061},
        {"an array", {{10, "DIM A(20):A(15)=2061:SYS A(15)"}}, 2061},
        {"RUN with a line", {{10, "RUN 30"}, {20, "SYS 4096"}, {30, "SYS 2061"}}, 2061},
        {"a USR through the vector POKEd", {{10, "POKE 785,13:POKE 786,8:X=USR(0)"}, {20, "SYS 4096"}}, 2061},
        {"the IRQ vector POKEd, no SYS", {{10, "POKE 788,13:POKE 789,8"}}, 2061},
        {"a wait for a key, then SYS", {{10, "GET A$:IF A$=\"\" THEN 10"}, {20, "SYS 2061"}}, 2061},
        {"a loader that loads once", {{10, "IF A=0 THEN A=1:LOAD\"CODE\",8,1"}, {20, "SYS 2061"}}, 2061},
        {"PRINT and friends are passed over", {{10, "PRINT \"HI\";:POKE 53280,0:SYS 2061"}}, 2061},
        {"pure BASIC", {{10, "PRINT \"HI\""}, {20, "END"}}, -1},
        {"END before the SYS", {{10, "END"}, {20, "SYS 2061"}}, -1},
        {"a string argument", {{10, "SYS A$"}}, -1, "?TYPE MISMATCH  ERROR IN 10"},
        {"a quoted number", {{10, "SYS \"2061\""}}, -1, "?TYPE MISMATCH  ERROR IN 10"},
        {"a negative address", {{10, "SYS -2061"}}, -1, "?ILLEGAL QUANTITY  ERROR IN 10"},
        {"an address past $FFFF", {{10, "SYS 65536"}}, -1, "?ILLEGAL QUANTITY  ERROR IN 10"},
        {"no argument", {{10, "SYS"}}, -1, "?SYNTAX  ERROR IN 10"},
        {"a missing parenthesis", {{10, "SYS (2064"}}, -1, "?SYNTAX  ERROR IN 10"},
        {"USR never set", {{10, "SYS USR(0)"}}, -1, "?ILLEGAL QUANTITY  ERROR IN 10"},
        {"the clock", {{10, "SYS TI"}}, -1, "TI"},
    };
    for (const RunCase& c : cases) {
        const BasicProgram program = ParseBasicProgram(Program(c.lines), 0x0801);
        ASSERT_EQ(program.lines.size(), c.lines.size()) << c.what << " " << c.lines[0].second;
        if (c.sys < 0) {
            EXPECT_FALSE(program.sys) << c.what;
            EXPECT_NE(program.noEntry.find(c.why), std::string::npos) << c.what << ": " << program.noEntry;
        } else {
            EXPECT_EQ(program.sys, c.sys) << c.what << " " << c.lines[0].second;
        }
    }
}

TEST(ParseBasicProgram, ReadsMemoryAsLoadLeavesIt) {
    // PEEK of the program's own bytes, and of the end LOAD leaves in $2D/$2E.
    Bytes body = Program({{10, "SYS PEEK(2049)+256*PEEK(2050)+3"}});  // the first line's link, plus 3
    const int link = body[0] | body[1] << 8;
    EXPECT_EQ(ParseBasicProgram(body, 0x0801).sys, link + 3);
    body = Program({{10, "SYS PEEK(45)+256*PEEK(46)"}});
    body.insert(body.end(), {0xEA, 0x60});
    EXPECT_EQ(ParseBasicProgram(body, 0x0801).sys, 0x0801 + static_cast<int>(body.size()));
    // A POKE is read back.
    EXPECT_EQ(ParseBasicProgram(Program({{10, "POKE 251,13:POKE 252,8:SYS PEEK(251)+256*PEEK(252)"}}), 0x0801).sys, 2061);
}

TEST(ParseBasicProgram, ReadsBasicFromItsStartInAProgramLoadedBelowIt) {
    // Saved from $0800: the zero byte BASIC keeps before its first line.
    Bytes body = {0x00};
    const Bytes lines = Program({{10, "SYS2061"}});
    body.insert(body.end(), lines.begin(), lines.end());
    const BasicProgram program = ParseBasicProgram(body, 0x0800);
    ASSERT_EQ(program.lines.size(), 1u);
    EXPECT_EQ(program.start, 1);
    EXPECT_EQ(program.lines[0].offset, 1);
    EXPECT_EQ(program.lines[0].text, "10 SYS2061");
    EXPECT_EQ(program.End(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(program.sys, 2061);
    // Saved from the screen at $0400 on.
    Bytes screen(0x0401, 0x20);
    screen.back() = 0x00;
    screen.insert(screen.end(), lines.begin(), lines.end());
    EXPECT_EQ(ParseBasicProgram(screen, 0x0400).sys, 2061);
    EXPECT_EQ(ParseBasicProgram(screen, 0x0400).start, 0x0401);
    // The bytes at $0801 of a program from $0800 that are code, not BASIC.
    const Bytes code = {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60, 0xEE, 0x21, 0xD0, 0x4C, 0x00, 0x08};
    EXPECT_TRUE(ParseBasicProgram(code, 0x0800).lines.empty());
    // Without the zero byte before the first line RUN cannot start.
    Bytes noZero = body;
    noZero[0] = 0x20;
    EXPECT_TRUE(ParseBasicProgram(noZero, 0x0800).lines.empty());
    // Too short to reach the start of BASIC, or loaded above it.
    EXPECT_TRUE(ParseBasicProgram(Bytes{0x00}, 0x0800).lines.empty());
    EXPECT_TRUE(ParseBasicProgram(lines, 0x0802).lines.empty());
}

}  // namespace
}  // namespace korpel::c64
