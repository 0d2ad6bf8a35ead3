// Every dialect's source, assembled with the command on its first line, must
// give back the program file byte for byte; where a dialect cannot, the
// export must refuse, never write something else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "cpu/opcode_info.h"
#include "machines/machine_names.h"
#include "source/dialects.h"
#include "source/source_writer.h"
#include "program/listing_sink.h"
#include "cc65_samples.h"
#include "program_images.h"
#include "random_project.h"
#include "round_trip.h"

namespace korpel {
namespace source {
void PrintTo(const Dialect* dialect, std::ostream* out) { *out << dialect->name; }
}  // namespace source
namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using source::Dialect;
using test::Bytes;

struct Case {
    std::string name;
    int loadAddress;
    Bytes body;
    AnalysedProgram program;
};

Case Linear(std::string name, int loadAddress, Bytes body, bool undocumented = false) {
    AnalysedProgram program = test::LinearProgram(body, loadAddress, undocumented);
    return {std::move(name), loadAddress, std::move(body), std::move(program)};
}

// The analysis's own view of the body.
Case Analysed(std::string name, int loadAddress, Bytes body, bool undocumented) {
    analysis::AnalysisOptions options;
    options.undocumented = undocumented;
    AnalysedProgram program = analysis::Analyse(body, loadAddress, options);
    return {std::move(name) + (undocumented ? " (6510)" : ""), loadAddress, std::move(body), std::move(program)};
}

Bytes ReadProgram(const std::string& path, int& loadAddress) {
    test::ProgramFile file = test::ReadProgramFile(path);
    loadAddress = file.load;
    return std::move(file.body);
}

class SourceRoundTrip : public ::testing::TestWithParam<const Dialect*> {
protected:
    const Dialect& dialect() const { return *GetParam(); }

    void SetUp() override {
        if (!test::HaveAssembler(dialect())) GTEST_SKIP() << dialect().name << " is not installed";
    }

    // Writes each case's source, assembles it and compares; a refusal must
    // be the one expected of the dialect.
    // With `references`, the label lines say who refers to them.
    void Check(const std::vector<Case>& cases, bool references = false) {
        test::TempDir dir;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            std::string refusal;
            const analysis::CrossReferences found(c.program, c.body);
            const std::string source =
                test::SourceOf(c.program, c.body, dialect(), &refusal, references ? &found : nullptr);
            if (references && !c.program.labels.empty())
                EXPECT_NE(source.find(std::string(dialect().comment) + " from "), std::string::npos)
                    << source.substr(0, 3000);
            const std::string expected = test::ExpectedRefusal(dialect(), c.loadAddress, c.body.size());
            if (!expected.empty()) {
                EXPECT_TRUE(source.empty());
                EXPECT_NE(refusal.find(expected), std::string::npos) << refusal;
                continue;
            }
            ASSERT_FALSE(source.empty()) << refusal;
            const test::Assembly assembly = test::AssembleSource(source, dir, "case" + std::to_string(i), dialect());
            EXPECT_TRUE(assembly.ran) << assembly.log << source.substr(0, 3000);
            if (const char* keep = std::getenv("KORPEL_KEEP_FAILED"); keep && assembly.file != test::ProgramFileOf(c.loadAddress, c.body))
                std::ofstream(std::string(keep) + "/" + std::string(dialect().id) + "-" + std::to_string(i) + ".src") << source;
            const Bytes expectedFile = test::ProgramFileOf(c.loadAddress, c.body);
            const auto mismatch = std::mismatch(assembly.file.begin(), assembly.file.end(), expectedFile.begin(),
                                                expectedFile.end());
            EXPECT_TRUE(assembly.file == expectedFile)
                << assembly.log << "assembled " << assembly.file.size() << " bytes, expected " << expectedFile.size()
                << ", first difference at file offset " << (mismatch.first - assembly.file.begin()) << "\n"
                << source.substr(0, 3000);
        }
    }
};

using test::Code;
using test::Data;
using test::Program;

TEST_P(SourceRoundTrip, Traps) {
    std::vector<Case> cases;
    // Zero-page addresses in absolute form, in every absolute mode and with
    // JMP/JSR, as numbers and as names.
    cases.push_back(Linear("absolute form", 0xC000,
                           {0xAD, 0x12, 0x00, 0xBD, 0x12, 0x00, 0xB9, 0xFF, 0x00, 0xBE, 0x00, 0x00, 0xBC, 0x90, 0x00,
                            0x8D, 0x00, 0x00, 0x0E, 0xFB, 0x00, 0x6C, 0x12, 0x00, 0x20, 0x12, 0x00, 0x4C, 0x90, 0x00}));
    cases.push_back(Linear("zero page names used both ways", 0xC000,
                           {0xA5, 0x90, 0xAD, 0x90, 0x00, 0xB5, 0xFB, 0xBD, 0xFB, 0x00, 0x91, 0xFB, 0x60}));
    // At $0000 every label is a zero-page address, most of them named
    // before they are defined.
    cases.push_back(Linear("labels in zero page", 0x0000,
                           {0xA5, 0x10, 0xB5, 0x10, 0xB6, 0x10, 0xA1, 0x10, 0xB1, 0x10, 0xAD, 0x10, 0x00, 0xBD, 0x11,
                            0x00, 0x4C, 0x10, 0x00, 0xEA, 0x60, 0x06, 0x07}));
    cases.push_back(Linear("branches leaving the body", 0xC000, {0xD0, 0x80, 0x10, 0x7F, 0xF0, 0xFE, 0x60}));
    cases.push_back(Linear("branch forward across $FFFF", 0xFFF8,
                           {0xEA, 0xEA, 0xEA, 0xEA, 0xD0, 0x7F, 0xB0, 0x02, 0x90, 0x00}));
    cases.push_back(Linear("branch back across $0000", 0x0000, {0xD0, 0xFB, 0x30, 0x80, 0xEA}));
    cases.push_back(Linear("load address $0000", 0x0000, {0x00}));
    cases.push_back(Linear("body up to $FFFF", 0xFFFA, {0x4C, 0xFA, 0xFF, 0x20, 0xD2, 0xFF}));
    cases.push_back(Linear("body past $FFFF", 0xFFFA,
                           {0x4C, 0xFA, 0xFF, 0x20, 0xD2, 0xFF, 0xAD, 0x01, 0x00, 0xD0, 0xF8, 0x00}));
    cases.push_back(Linear("instruction across $FFFF", 0xFFFE, {0xAD, 0x34, 0x12, 0xEA}));
    cases.push_back(Linear("no opcodes and a cut-off end", 0x0801, {0x02, 0x12, 0xFF, 0xEA, 0xAD, 0x12}));
    cases.push_back(Linear("empty body", 0x0801, {}));

    // STA L_C006+1 into the LDA's operand; a second label on a data item
    // that nothing reaches; a label that stands inside an item, which must
    // become an equate.
    {
        const Bytes body = {0x8D, 0x07, 0xC0, 0x4C, 0x06, 0xC0, 0xA9, 0x00, 0x60, 0x01, 0x02, 0x03};
        cases.push_back({"label inside an instruction", 0xC000, body,
                         Program(0xC000, body, {Code(0, 3, 0xC007), Code(3, 3, 0xC006), Code(6, 2), Code(8, 1),
                                                Data(9, 3, "unreached")},
                                 {{"L_C006", 0xC006, 6}, {"L_C009", 0xC009, 9}, {"L_C00A", 0xC00A, 10}})});
    }
    // Two instructions sharing bytes: the analysis takes one, the other is
    // data with a note.
    {
        const Bytes body = {0x2C, 0xA9, 0x01, 0xA9, 0x02, 0x4C, 0x01, 0x10};
        cases.push_back({"overlapping code", 0x1000, body,
                         Program(0x1000, body, {Code(0, 3), Code(3, 2), Code(5, 3, 0x1001)}, {},
                                 {})});
        cases.back().program.items[0].comment = "$1001 is also code: LDA #$01";
    }
    // Names that are mnemonics, registers, directives, not identifiers, or
    // the same as another but for case.
    {
        const Bytes body = {0xAD, 0x00, 0x20, 0xAD, 0x01, 0x20, 0xAD, 0x02, 0x20, 0xAD, 0x03, 0x20, 0xAD, 0x04,
                            0x20, 0xAD, 0x05, 0x20, 0xAD, 0x06, 0x20, 0xAD, 0x07, 0x20, 0xAD, 0x08, 0x20, 0xAD,
                            0x09, 0x20, 0xAD, 0x0A, 0x20, 0x20, 0xD2, 0xFF, 0x20, 0xE4, 0xFF, 0xA5, 0x61, 0xA5,
                            0x78, 0xA5, 0x79, 0x60};
        std::vector<Item> items;
        for (int i = 0; i < 11; ++i) items.push_back(Code(3 * i, 3, 0x2000 + i));
        items.push_back(Code(33, 3, 0xFFD2));
        items.push_back(Code(36, 3, 0xFFE4));
        items.push_back(Code(39, 2, 0x61));
        items.push_back(Code(41, 2, 0x78));
        items.push_back(Code(43, 2, 0x79));
        items.push_back(Code(45, 1));
        cases.push_back({"clashing names", 0x1000, body,
                         Program(0x1000, body, items, {{"L_1000", 0x1000, 0}, {"lda", 0x1003, 3}, {"l_1000", 0x1006, 6}},
                                 {{"A", 0x0061},
                                  {"x", 0x0078},
                                  {"Y", 0x0079},
                                  {"org", 0x2000},
                                  {"byte", 0x2001},
                                  {"processor", 0x2002},
                                  {"9lives", 0x2003},
                                  {"_local", 0x2004},
                                  {".dot", 0x2005},
                                  {"@cheap", 0x2006},
                                  {"", 0x2007},
                                  {"end", 0x2008},
                                  {"CHROUT", 0x2009},
                                  {"chrout", 0x200A},
                                  {"CHROUT", 0xFFD2},
                                  {"L_1000", 0xFFE4}})});
    }
    // The BASIC line at the front, as data with its text.
    {
        const Bytes body = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0xEE, 0x20, 0xD0, 0x60};
        AnalysedProgram program = Program(0x0801, body, {{0, 10, ItemKind::BasicLine, -1, "10 SYS 2061"},
                                                         Data(10, 2, "end of BASIC"),
                                                         Code(12, 3, 0xD020),
                                                         Code(15, 1)},
                                          {{"L_080D", 0x080D, 12}}, {{"EXTCOL", 0xD020}});
        cases.push_back({"BASIC line", 0x0801, body, program});
    }
    // Immediates that are halves of code addresses, as the analysis marks
    // them: plain, pushed minus one for an RTS, one that does not match
    // its byte, and one pointing at a zero-page label.
    {
        const Bytes body = {0xA9, 0x0C, 0xA2, 0x00, 0xA9, 0x00, 0x48, 0xA9, 0x0B, 0x48, 0xA9, 0x55, 0x60, 0x60};
        std::vector<Item> items = {Code(0, 2), Code(2, 2), Code(4, 2), Code(6, 1), Code(8 - 1, 2), Code(9, 1),
                                   Code(10, 2), Code(12, 1), Code(13, 1)};
        items[0].pointer = 0x000C;
        items[1].pointer = 0x000C;
        items[1].pointerHigh = true;
        items[2].pointer = 0x000C;
        items[2].pointerHigh = true;
        items[2].pointerDelta = -1;
        items[4].pointer = 0x000C;
        items[4].pointerDelta = -1;
        items[6].pointer = 0x000C;  // $55 is no half of $000C
        cases.push_back({"immediate halves of addresses", 0x0000, body,
                         Program(0x0000, body, items, {{"L_000C", 0x000C, 12}, {"L_000D", 0x000D, 13}})});
    }
    // Items that break the rules: a gap, an overlap, a length past the end,
    // a comment with control characters.
    {
        const Bytes body = {0xEA, 0xEA, 0xA9, 0x01, 0x60, 0xAD};
        AnalysedProgram program = Program(0xC000, body, {Code(0, 1), Code(2, 2), Code(3, 2), Code(5, 3)});
        program.items[1].comment = "line\nbreak\x01 and \xC3\xA9";
        cases.push_back({"inconsistent items", 0xC000, body, program});
    }
    Check(cases);
}

// Comments far longer than an assembler reads on one line: a BASIC line of
// 90 shifted blanks ("{shift space}" each as its text), a 255-byte line of
// tokens, a note of words, braces, quotes and semicolons, and a program
// name as long as a path may be in the heading.
TEST_P(SourceRoundTrip, LongCommentsAndNames) {
    std::vector<Case> cases;
    {
        Bytes body;
        auto addLine = [&](std::uint16_t number, const Bytes& text) {
            const std::size_t next = 0x0801 + body.size() + 4 + text.size() + 1;
            body.insert(body.end(), {static_cast<std::uint8_t>(next & 0xFF), static_cast<std::uint8_t>(next >> 8),
                                     static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)});
            body.insert(body.end(), text.begin(), text.end());
            body.push_back(0x00);
        };
        Bytes blanks = {0x99, 0x22};  // PRINT "
        blanks.insert(blanks.end(), 90, 0xA0);
        blanks.push_back(0x22);
        addLine(10, blanks);
        Bytes tokens;
        while (tokens.size() < 250) tokens.insert(tokens.end(), {0x99, 0x3A, 0x8F, 0x20, 0x3B});  // PRINT:REM ;
        addLine(20, tokens);
        body.insert(body.end(), {0x00, 0x00, 0x60});
        cases.push_back(Analysed("long BASIC lines", 0x0801, body, false));
    }
    {
        const Bytes body = {0xA9, 0x01, 0x60, 0x01, 0x02, 0x03};
        std::string note;
        while (note.size() < 3000) note += "a b,{shift space};\"x\" 'y' ";
        AnalysedProgram program = Program(0xC000, body, {Code(0, 2), Code(2, 1), Data(3, 3, note)});
        program.items[0].comment = note + std::string(2000, 'z');
        cases.push_back({"long notes", 0xC000, body, program});
    }
    Check(cases);

    const Bytes body = {0xEA, 0x60};
    source::SourceOptions options;
    options.programName = "/" + std::string(4000, 'd') + " with blanks/and {braces};.prg";
    options.options = "--syntax " + std::string(dialect().id) + " --entry=$C000" + std::string(2000, ' ') + "x";
    program::StringSink text;
    std::string error;
    ASSERT_TRUE(source::WriteSource(test::LinearProgram(body, 0xC000, false), body, dialect(), options, text, error))
        << error;
    test::TempDir dir;
    const test::Assembly assembly = test::AssembleSource(text.text, dir, "named", dialect());
    EXPECT_TRUE(assembly.ran) << assembly.log;
    EXPECT_EQ(assembly.file, test::ProgramFileOf(0xC000, body));
}

TEST_P(SourceRoundTrip, RandomBodies) {
    std::vector<Case> cases;
    const int loads[] = {0x0000, 0x0012, 0x0801, 0xC000, 0xFFF0};
    const std::size_t sizes[] = {1, 2, 3, 17, 256, 1000, 4099, 20000};
    std::uint32_t seed = 1;
    for (int load : loads)
        for (std::size_t size : sizes)
            cases.push_back(Linear("random " + std::to_string(size) + " at " + std::to_string(load), load,
                                   test::RandomBytes(size, seed++)));
    Check(cases);
}

TEST_P(SourceRoundTrip, SixtyFourKiB) {
    std::vector<Case> cases;
    cases.push_back(Linear("64 KiB at $0000", 0x0000, test::RandomBytes(0x10000, 77)));
    cases.push_back(Linear("64 KiB at $0801", 0x0801, test::RandomBytes(0x10000, 78)));
    cases.push_back(Linear("96 KiB at $C000", 0xC000, test::RandomBytes(0x18000, 79)));
    Check(cases);
}

// Every opcode with its operand at the edges, at each class of load address.
TEST_P(SourceRoundTrip, EveryOpcodeAtTheEdges) {
    const Bytes edges1 = {0x00, 0xFF, 0x7F, 0x80};
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> edges2 = {
        {0x00, 0x00}, {0xFF, 0x00}, {0x00, 0xFF}, {0xFF, 0xFF}, {0xF0, 0xFF}, {0x12, 0x00}};
    Bytes body;
    for (int opcode = 0; opcode < 256; ++opcode) {
        for (std::uint8_t e : edges1) body.insert(body.end(), {static_cast<std::uint8_t>(opcode), e, 0xEA, 0xEA});
        for (auto [low, high] : edges2)
            body.insert(body.end(), {static_cast<std::uint8_t>(opcode), low, high, 0xEA});
    }
    std::vector<Case> cases;
    for (int load : {0x0000, 0x0033, 0x0801, 0xC000, 0xFF80})
        cases.push_back(Linear("edges at " + std::to_string(load), load, body));
    Check(cases);
}

TEST_P(SourceRoundTrip, Examples) {
    std::vector<Case> cases;
    for (const auto& entry : std::filesystem::directory_iterator(KORPEL_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".prg") continue;
        int load = 0;
        const Bytes body = ReadProgram(entry.path().string(), load);
        ASSERT_GE(load, 0) << entry.path();
        const std::string name = entry.path().filename().string();
        cases.push_back(Linear(name, load, body));
        for (bool undocumented : {false, true}) cases.push_back(Analysed(name, load, body, undocumented));
    }
    ASSERT_FALSE(cases.empty());
    Check(cases);
}

// The hand-written programs the analysis is scored on: jump tables, inline
// data, code copied elsewhere, runs of equal bytes.
TEST_P(SourceRoundTrip, HandWrittenPrograms) {
    std::vector<Case> cases;
    for (const char* set : {"handwritten", "handwritten2"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(KORPEL_HANDWRITTEN_DIR "/") + set)) {
            if (entry.path().extension() != ".prg") continue;
            int load = 0;
            const Bytes body = ReadProgram(entry.path().string(), load);
            ASSERT_GE(load, 0) << entry.path();
            for (bool undocumented : {false, true})
                cases.push_back(Analysed(entry.path().filename().string(), load, body, undocumented));
            // With the text found among the data written as strings.
            analysis::AnalysisOptions options;
            options.findText = true;
            cases.push_back({entry.path().filename().string() + " (text)", load, body,
                             analysis::Analyse(body, load, options)});
        }
    }
    ASSERT_GE(cases.size(), 42u);
    Check(cases);
}

// Runs of equal bytes as the dialect's fill directive: at the start, the
// end, beside labels, and across the wrap past $FFFF (there as bytes).
TEST_P(SourceRoundTrip, FillRuns) {
    Bytes body = {0x60};
    body.insert(body.end(), 8, 0x00);           // the shortest fill
    body.insert(body.end(), 7, 0xAA);           // one short of a fill
    body.insert(body.end(), {0x01, 0x02});
    body.insert(body.end(), 300, 0x20);         // longer than any line
    body.insert(body.end(), 20, 0xFF);
    std::vector<Case> cases;
    for (int load : {0x1000, 0xFFF0, 0xFF00})
        for (bool undocumented : {false, true}) cases.push_back(Analysed("fills at " + std::to_string(load), load, body, undocumented));
    cases.push_back(Analysed("a body of one fill", 0xC000, Bytes(70000, 0xEA), false));
    Check(cases);
    const std::string text = test::SourceOf(cases[0].program, cases[0].body, dialect());
    EXPECT_NE(text.find(std::string(dialect().fillDirective) + " 8, $00"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(dialect().fillDirective) + " 300, $20"), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(dialect().fillDirective) + " 7"), std::string::npos) << text;
}

// C programs as cc65 builds them for the C64, at two optimisation levels.
TEST_P(SourceRoundTrip, CompiledPrograms) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) missing";
    test::TempDir dir;
    std::vector<Case> cases;
    for (const char* sample : {"hello", "sieve", "mandelbrot"}) {
        for (const char* optimise : {"-O", "-Oirs"}) {
            const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, sample, optimise);
            ASSERT_TRUE(built) << "cl65 could not build " << sample << " " << optimise;
            const std::string& prg = built->prg;
            int load = 0;
            const Bytes body = ReadProgram(prg, load);
            for (bool undocumented : {false, true})
                cases.push_back(Analysed(std::string(sample) + optimise, load, body, undocumented));
        }
    }
    ASSERT_FALSE(cases.empty());
    Check(cases);
}

// C programs as cc65 builds them for the other Commodore machines, each found
// from its BASIC line and registers, so named with its machine's names.
TEST_P(SourceRoundTrip, CompiledProgramsForTheOtherMachines) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) missing";
    test::TempDir dir;
    std::vector<Case> cases;
    const struct {
        const char* target;
        const char* config;
        const char* sample;
    } builds[] = {{"vic20", "vic20-32k.cfg", "hello"}, {"c128", "", "mandelbrot"}, {"plus4", "", "hello"},
                  {"c16", "", "hello"}, {"pet", "", "sieve"}};
    for (const auto& b : builds) {
        const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, b.sample, "-O", b.target, b.config);
        ASSERT_TRUE(built) << "cl65 could not build " << b.sample << " for " << b.target;
        int load = 0;
        const Bytes body = ReadProgram(built->prg, load);
        for (bool undocumented : {false, true})
            cases.push_back(Analysed(std::string(b.target) + " " + b.sample, load, body, undocumented));
    }
    Check(cases);
}

// Every name of every machine, each stored to (and called, for an entry) by
// one program per machine: each name is one the dialect takes, and the
// program comes back.
TEST_P(SourceRoundTrip, EveryMachinesNames) {
    std::vector<Case> cases;
    for (const machines::Machine& machine : machines::Machines()) {
        Bytes body;
        for (int a = 0; a < 0x10000; ++a) {
            const machines::MachineSymbol* symbol = machines::FindSymbol(machine.id, static_cast<std::uint16_t>(a));
            if (symbol == nullptr || symbol->address != a || (a >= 0x6000 && a < 0x7000)) continue;
            if (a < 0x100)
                body.insert(body.end(), {0x85, static_cast<std::uint8_t>(a)});
            else
                body.insert(body.end(), {0x8D, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8)});
            if (machines::IsEntry(machine.id, a))
                body.insert(body.end(), {0x20, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8)});
        }
        body.push_back(0x60);
        analysis::AnalysisOptions options;
        options.machine = machine.id;
        AnalysedProgram program = analysis::Analyse(body, 0x6000, options);
        EXPECT_GT(program.symbols.size(), 10u) << machine.name;
        cases.push_back({std::string("the names of the ") + machine.title, 0x6000, std::move(body), std::move(program)});
    }
    Check(cases);
}

// What the analysis makes of random bytes, with a BASIC line in front where
// the load address calls for one, and of the same bodies with the
// undocumented opcodes decoded.
TEST_P(SourceRoundTrip, AnalysedRandomBodies) {
    std::vector<Case> cases;
    const struct {
        int load;
        std::size_t length;
    } shapes[] = {{0x0801, 3000}, {0x0010, 240}, {0x0000, 1200}, {0xC000, 4096}, {0xFFF0, 4096},
                  {0x1000, 1},    {0x0801, 0},   {0x0000, 0x10000}, {0x0801, 0x10000}};
    std::uint32_t seed = 100;
    for (const auto& shape : shapes) {
        Bytes body = test::RandomBytes(shape.length, seed++);
        if (shape.load == 0x0801 && body.size() > 13) {
            const Bytes stub{0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
            std::copy(stub.begin(), stub.end(), body.begin());
        }
        for (bool undocumented : {false, true})
            cases.push_back(Analysed("random " + std::to_string(shape.length) + " at " + std::to_string(shape.load),
                                     shape.load, body, undocumented));
    }
    Check(cases);
}

// Label lines that say who refers to them, in every dialect: the programs
// the analysis reads, a whole 64 KiB body of code among them.
TEST_P(SourceRoundTrip, ReferencesOnTheLabelLines) {
    std::vector<Case> cases;
    std::uint32_t seed = 300;
    for (const auto& [load, length] : {std::pair{0x0801, 3000}, std::pair{0x0000, 0x10000}}) {
        const Bytes body = test::RandomBytes(static_cast<std::size_t>(length), seed++);
        cases.push_back(Analysed("random " + std::to_string(length) + " at " + std::to_string(load), load, body, false));
    }
    int load = 0;
    const Bytes callers = ReadProgram(KORPEL_HANDWRITTEN_DIR "/shape/callers.prg", load);
    cases.push_back(Analysed("callers.prg", load, callers, false));
    for (const auto& entry : std::filesystem::directory_iterator(KORPEL_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".prg") continue;
        const Bytes body = ReadProgram(entry.path().string(), load);
        cases.push_back(Analysed(entry.path().filename().string(), load, body, true));
    }
    Check(cases, true);
}

// Sprites and characters the user marked, hires and multicolour, written in
// binary rows: random bodies with marks of every length, overlapping, cut by
// the body's end and by code, still give the program back.
TEST_P(SourceRoundTrip, GraphicMarks) {
    std::vector<Case> cases;
    std::uint32_t seed = 700;
    for (int load : {0x0801, 0x2000, 0xF000}) {
        const Bytes body = test::RandomBytes(4096, seed++);
        analysis::AnalysisOptions options;
        const auto at = [&](int offset) { return static_cast<std::uint16_t>(load + offset); };
        using analysis::MarkKind;
        options.marks = {{MarkKind::Sprites, {at(100), at(100 + 64 * 3 - 1)}}, {MarkKind::Sprites, {at(1000), at(1000 + 40)}},
                         {MarkKind::SpritesMc, {at(150), at(400)}}, {MarkKind::Chars, {at(2000), at(2000 + 8 * 16 - 1)}},
                         {MarkKind::Chars, {at(2050), at(2052)}},  {MarkKind::CharsMc, {at(3000), at(4095)}},
                         {MarkKind::Code, {at(3500), at(3510)}}};
        AnalysedProgram program = analysis::Analyse(body, load, options);
        const bool marked = std::any_of(program.items.begin(), program.items.end(),
                                        [](const Item& item) { return item.kind == ItemKind::Graphics; });
        EXPECT_TRUE(marked);
        cases.push_back({"marks at " + std::to_string(load), load, body, std::move(program)});
    }
    // Marks up to $FFFF in a body that runs on past it.
    {
        const Bytes body = test::RandomBytes(600, seed++);
        analysis::AnalysisOptions options;
        options.marks = {{analysis::MarkKind::Sprites, {0xFF81, 0xFFFF}}, {analysis::MarkKind::Chars, {0xFF90, 0xFF97}}};
        cases.push_back({"marks up to $FFFF", 0xFF80, body, analysis::Analyse(body, 0xFF80, options)});
    }
    Check(cases);

    // A sprite's first rows as the assembler reads them, its heading above.
    ASSERT_EQ(cases.size(), 4u);
    const std::string text = test::SourceOf(cases[1].program, cases[1].body, dialect());
    const Bytes& b = cases[1].body;
    auto binary = [](std::uint8_t v) {
        std::string t = "%";
        for (int bit = 7; bit >= 0; --bit) t += (v >> bit) & 1 ? '1' : '0';
        return t;
    };
    const std::string row = std::string(dialect().byteDirective) + " " + binary(b[100]) + "," + binary(b[101]) + "," +
                            binary(b[102]);
    const std::string mark(dialect().comment);
    EXPECT_NE(text.find(mark + " sprite 0 at $2064\n"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(row), std::string::npos) << row;
    EXPECT_NE(text.find(mark + " multicolour character 0 at $2BB8\n"), std::string::npos);
}

// Address tables the analysis finds, written as words that name their
// routines: a table read by LDA (!word L_1008) and an RTS table of
// addresses minus one (!word L_100F-1), each byte for byte.
TEST_P(SourceRoundTrip, AddressTablesFoundByTheAnalysisNameTheirRoutines) {
    // LDA table / RTS / !word $1008,$100C / INC $D020 RTS / DEC $D020 RTS
    const Bytes read = {0xAD, 0x04, 0x10, 0x60, 0x08, 0x10, 0x0C, 0x10, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60};
    // LDX #0 / LDA table+1,X / PHA / LDA table,X / PHA / RTS / !word $100E,$1012 / the same two routines
    const Bytes pushed = {0xA2, 0x00, 0xBD, 0x0C, 0x10, 0x48, 0xBD, 0x0B, 0x10, 0x48, 0x60,
                          0x0E, 0x10, 0x12, 0x10, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60};
    std::vector<Case> cases = {Analysed("table read by LDA", 0x1000, read, false),
                               Analysed("table for RTS", 0x1000, pushed, false)};
    Check(cases);
    const std::string word(dialect().wordDirective);
    const std::string first = test::SourceOf(cases[0].program, cases[0].body, dialect());
    EXPECT_NE(first.find(word + " L_1008\n"), std::string::npos) << first;
    EXPECT_NE(first.find(word + " L_100C\n"), std::string::npos) << first;
    const std::string second = test::SourceOf(cases[1].program, cases[1].body, dialect());
    EXPECT_NE(second.find(word + " L_100F-1\n"), std::string::npos) << second;
    EXPECT_NE(second.find(word + " L_1013-1\n"), std::string::npos) << second;
}

// Split tables marked by hand, as a project file gives them: each kind,
// tables whose entries lie outside the body or in the middle of an
// instruction, and equal bytes a fill would take; each entry's routine is
// code and each byte names it.
TEST_P(SourceRoundTrip, SplitTablesMarkedByHand) {
    // RTS / low, high bytes of $1010, $1014 / low, high bytes of $1018-1,
    // $101C-1 / $FFD2 and $1011 (inside INC) / 3 zeros / four routines.
    const Bytes body = {0x60, 0x10, 0x14, 0x10, 0x10, 0x17, 0x1B, 0x10, 0x10, 0xD2, 0x11, 0xFF, 0x10, 0x00, 0x00,
                        0x00, 0xEE, 0x20, 0xD0, 0x60, 0xCE, 0x20, 0xD0, 0x60, 0xEE, 0x21, 0xD0, 0x60, 0xCE, 0x21, 0xD0, 0x60};
    const char* const projects[] = {
        "split $1001-$1002 $1003-$1004\nsplit-rts $1005-$1006 $1007-$1008\nsplit $1009-$100A $100B-$100C\n",
        "split-hl $1003-$1004 $1001-$1002\nsplit-rts $1005-$1006 $1007-$1008\n",
        "data $1000-$101F\nsplit $1001-$1002 $1003-$1004\n",  // the routines data: plain bytes
    };
    std::vector<Case> cases;
    for (const char* statements : projects) {
        std::string error;
        const auto p = project::ParseProject(std::string("korpel-project 1\nprogram t.prg\n") + statements, "t.korpel", error);
        ASSERT_TRUE(p) << error;
        cases.push_back({statements, 0x1000, body,
                         analysis::Analyse(body, 0x1000, listing::AnalysisOptionsOf(test::ProjectOptions(*p)))});
    }
    Check(cases);
    for (int i : {0, 1}) {
        const std::string text = test::SourceOf(cases[i].program, cases[i].body, dialect());
        for (const char* name : {"<L_1010", "<L_1014", ">L_1010", ">L_1014", "L_1018-1", "L_101C-1"})
            if (dialect().groupsHalves || std::string(name).find("-1") == std::string::npos)
                EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    }
    EXPECT_EQ(test::SourceOf(cases[2].program, cases[2].body, dialect()).find("L_10"), std::string::npos);
}

// Code that runs elsewhere, as a project file gives it: at an address
// outside the body, at one inside it, over itself, with marks inside it.
TEST_P(SourceRoundTrip, CodeThatRunsElsewhere) {
    // JMP $C000 / to run at $C000: LDA #$01, STA $D020, JMP $C005, JSR $C00B, RTS
    const Bytes body = {0x4C, 0x00, 0xC0, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x4C, 0x05, 0xC0, 0x20, 0x0B, 0xC0, 0x60};
    const char* const projects[] = {
        "runs $1003-$100E $C000\n",
        "runs $1003-$100E $C000\ncode $100B-$100E\ndata $1004-$1005\nlabel $C002 paint\n",
        "runs $1003-$100E $1000\n",
        "runs $1003-$100E $1004\n",
        "runs $1000-$100E $0002\nruns $1003-$100E $C000\n",  // the later takes the place of the first
    };
    std::vector<Case> cases;
    for (const char* statements : projects) {
        std::string error;
        const auto p = project::ParseProject(std::string("korpel-project 1\nprogram m.prg\n") + statements, "m.korpel", error);
        ASSERT_TRUE(p) << error;
        cases.push_back({statements, 0x1000, body,
                         analysis::Analyse(body, 0x1000, listing::AnalysisOptionsOf(test::ProjectOptions(*p)))});
    }
    Check(cases);
    std::string text = test::SourceOf(cases[1].program, cases[1].body, dialect());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"jmp l_c000", "l_c000:", "jsr l_c00b", "paint"})
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
}

// Programs with random marks, names, comments and notes, as a project
// gives them: strings, address tables and the user's names must not change
// a byte.
TEST_P(SourceRoundTrip, ProjectsWithRandomMarksAndNames) {
    std::vector<Case> cases;
    auto add = [&](const std::string& name, int load, const Bytes& body, std::uint32_t seed) {
        for (int variant = 0; variant < 3; ++variant) {
            const project::Project p = test::RandomProject(load, body.size(), seed * 7 + variant, 20 + 40 * variant);
            listing::ListingOptions options = test::ProjectOptions(p);
            options.Undocumented = variant == 2;
            AnalysedProgram program = analysis::Analyse(body, load, listing::AnalysisOptionsOf(options));
            cases.push_back({name + " with project " + std::to_string(variant), load, body, std::move(program)});
        }
    };
    std::uint32_t seed = 1;
    for (const auto& entry : std::filesystem::directory_iterator(KORPEL_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".prg") continue;
        int load = 0;
        const Bytes body = ReadProgram(entry.path().string(), load);
        add(entry.path().filename().string(), load, body, seed++);
    }
    // Text everywhere: every byte value inside strings of both kinds.
    Bytes every(256);
    for (int i = 0; i < 256; ++i) every[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int load : {0x0000, 0x1000}) {
        for (auto kind : {analysis::MarkKind::Text, analysis::MarkKind::Screen, analysis::MarkKind::Words,
                          analysis::MarkKind::Sprites, analysis::MarkKind::CharsMc}) {
            project::Project p;
            p.SetMark({static_cast<std::uint16_t>(load), static_cast<std::uint16_t>(load + 255)}, kind);
            p.SetName(static_cast<std::uint16_t>(load + 0x41), "named");
            cases.push_back({"every byte as " + std::string(analysis::FactsOf(kind).keyword) + " at " + std::to_string(load),
                             load, every,
                             analysis::Analyse(every, load, listing::AnalysisOptionsOf(test::ProjectOptions(p)))});
        }
    }
    const struct {
        int load;
        std::size_t length;
    } shapes[] = {{0x0801, 3000}, {0x0010, 240}, {0x0000, 1200}, {0xC000, 4096}, {0xFFF0, 4096}, {0x1000, 1}};
    for (const auto& shape : shapes) {
        Bytes body = test::RandomBytes(shape.length, seed + 500);
        add("random " + std::to_string(shape.length) + " at " + std::to_string(shape.load), shape.load, body, seed++);
    }
    Check(cases);
}

// Every opcode decoded as an instruction, the undocumented ones included,
// at the edges of their operands.
TEST_P(SourceRoundTrip, UndocumentedOpcodes) {
    Bytes body;
    for (int opcode = 0; opcode < 256; ++opcode)
        for (std::uint8_t e : {0x00, 0xFF, 0x12})
            body.insert(body.end(), {static_cast<std::uint8_t>(opcode), e, static_cast<std::uint8_t>(e ^ 0xFF), 0xEA});
    std::vector<Case> cases;
    for (int load : {0x0000, 0x0801, 0xC000, 0xFF00})
        cases.push_back(Linear("undocumented at " + std::to_string(load), load, body, true));
    cases.push_back(Linear("random 6510 code", 0x2000, test::RandomBytes(20000, 5), true));
    Check(cases);

    // Each opcode the dialect has a mnemonic for is written with it.
    const std::string text = test::SourceOf(cases[1].program, cases[1].body, dialect());
    for (int opcode = 0; opcode < 256; ++opcode) {
        const char* own = UndocumentedMnemonic(static_cast<std::uint8_t>(opcode), dialect().assembler);
        if (cpu::DecodeOpcode(static_cast<std::uint8_t>(opcode), false).IsInstruction() || !own) continue;
        // In upper case, but where the dialect writes its mnemonics as its manual does, in lower.
        std::string upper = "        ";
        for (const char* c = own; *c; ++c)
            upper += dialect().lowerCase ? *c : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        EXPECT_TRUE(text.find(upper + " ") != std::string::npos || text.find(upper + "\n") != std::string::npos)
            << "opcode " << opcode << " " << own;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, SourceRoundTrip, ::testing::ValuesIn(source::Dialects().begin(),
                                                                         source::Dialects().end()),
                         [](const auto& info) { return std::string(info.param->id); });

}  // namespace
}  // namespace korpel
