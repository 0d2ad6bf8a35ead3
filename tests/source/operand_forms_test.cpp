// Operands written as a person chooses: every form across the addressing
// modes, in the listing and in every dialect's source, which the real
// assemblers must turn back into the program's very bytes; and the forms
// that cannot give the bytes, refused with their reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/analysed_program.h"
#include "c64/device_comments.h"
#include "listing/analysed_listing.h"
#include "program/listing_sink.h"
#include "assemblers.h"
#include "round_trip.h"
#include "source/dialects.h"

namespace korpel {
namespace source {
// The suite's other file prints a dialect for the parameterised tests.
void PrintTo(const Dialect* dialect, std::ostream* out);
}  // namespace source
namespace {

using test::Bytes;

// The program: code from $1000, which the analysis reaches from its load
// address, then a table at $1040 that the user names "table".
//   start  $1000  A2 19     LDX #$19
//          $1002  A9 B0     LDA #$B0
//          $1004  A9 41     LDA #$41
//          $1006  A9 01     LDA #$01
//          $1008  A9 01     LDA #$01
//          $100A  A5 FB     LDA $FB
//          $100C  B5 10     LDA $10,X
//          $100E  AD 21 D0  LDA $D021
//          $1011  BD 42 10  LDA $1042,X
//          $1014  AD 12 00  LDA $0012
//          $1017  4C 1A 10  JMP $101A
//          $101A  A1 FB     LDA ($FB,X)
//          $101C  B1 FB     LDA ($FB),Y
//          $101E  B6 10     LDX $10,Y
//          $1020  D0 E0     BNE $1002
//          $1022  A9 40     LDA #$40
//          $1024  A2 10     LDX #$10
//          $1026  99 00 04  STA $0400,Y
//          $1029  A9 20     LDA #$20
//          $102B  E8        INX
//          $102C  6C 14 03  JMP ($0314)
const Bytes kBody = [] {
    Bytes body = {0xA2, 0x19, 0xA9, 0xB0, 0xA9, 0x41, 0xA9, 0x01, 0xA9, 0x01, 0xA5, 0xFB, 0xB5, 0x10,
                  0xAD, 0x21, 0xD0, 0xBD, 0x42, 0x10, 0xAD, 0x12, 0x00, 0x4C, 0x1A, 0x10, 0xA1, 0xFB,
                  0xB1, 0xFB, 0xB6, 0x10, 0xD0, 0xE0, 0xA9, 0x40, 0xA2, 0x10, 0x99, 0x00, 0x04, 0xA9,
                  0x20, 0xE8, 0x6C, 0x14, 0x03};
    body.resize(0x40, 0x00);
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}) body.push_back(b);
    return body;
}();
constexpr int kLoad = 0x1000;

// One form and how each writer must write its instruction (written by hand
// from the assemblers' manuals: ACME's "+2" and "!ct scr", 64tass's "@w" and
// ".enc", ca65's "a:", dasm's ".w" and its one-quote character).
struct FormCase {
    std::uint16_t address;
    const char* form;
    const char* acme;  // the listing and ACME's source
    const char* tass;
    const char* ca65;
    const char* dasm;
};

const FormCase kCases[] = {
    {0x1000, "decimal", "LDX #25", "LDX #25", "LDX #25", "LDX #25"},
    {0x1002, "binary", "LDA #%10110000", "LDA #%10110000", "LDA #%10110000", "LDA #%10110000"},
    {0x1004, "char", "LDA #'A'", "LDA #'A'", "LDA #'A'", "LDA #'A"},
    {0x1006, "screen", "!ct scr { LDA #'a' }", "LDA #'A'", "LDA #$01", "LDA #$01"},
    {0x1008, "ONE", "LDA #ONE", "LDA #ONE", "LDA #ONE", "LDA #ONE"},
    {0x100A, "decimal", "LDA 251", "LDA 251", "LDA 251", "LDA 251"},
    {0x100C, "binary", "LDA %00010000,X", "LDA %00010000,X", "LDA %00010000,X", "LDA %00010000,X"},
    {0x100E, "VIC_BORDER+1", "LDA VIC_BORDER+1", "LDA VIC_BORDER+1", "LDA VIC_BORDER+1", "LDA VIC_BORDER+1"},
    {0x1011, "table+2", "LDA table+2,X", "LDA table+2,X", "LDA table+2,X", "LDA table+2,X"},
    {0x1014, "decimal", "LDA+2 18", "LDA @w 18", "LDA a:18", "LDA.w 18"},
    {0x1017, "hex", "JMP $101A", "JMP $101A", "JMP $101A", "JMP $101A"},
    {0x101A, "decimal", "LDA (251,X)", "LDA (251,X)", "LDA (251,X)", "LDA (251,X)"},
    {0x101C, "binary", "LDA (%11111011),Y", "LDA (%11111011),Y", "LDA (%11111011),Y", "LDA (%11111011),Y"},
    {0x101E, "decimal", "LDX 16,Y", "LDX 16,Y", "LDX 16,Y", "LDX 16,Y"},
    {0x1020, "start+2", "BNE start+2", "BNE start+2", "BNE start+2", "BNE start+2"},
    {0x1022, "<table", "LDA #<table", "LDA #<table", "LDA #<table", "LDA #<table"},
    {0x1024, ">table", "LDX #>table", "LDX #>table", "LDX #>table", "LDX #>table"},
    {0x1026, "SCREEN", "STA SCREEN,Y", "STA SCREEN,Y", "STA SCREEN,Y", "STA SCREEN,Y"},
    {0x1029, "char", "LDA #' '", "LDA #' '", "LDA #' '", "LDA #$20"},
    {0x102C, "decimal", "JMP (788)", "JMP (788)", "JMP (788)", "JMP (788)"},
};

analysis::AnalysisOptions FormOptions() {
    analysis::AnalysisOptions options;
    options.names = {{0x1000, "start"}, {0x1040, "table"}};
    options.constants = {{"ONE", 1, "1"}, {"SCREEN", 0x0400, "$0400"}};
    for (const FormCase& c : kCases) options.operandForms.push_back({c.address, c.form});
    return options;
}

std::string ListingOf(const analysis::AnalysedProgram& program, const Bytes& body, listing::ListingOptions options) {
    options.Analyze = 1;
    program::StringSink sink;
    listing::WriteAnalysedListing(program, body, "forms.prg", options, c64::CommentSource(c64::LookupDeviceComment), sink);
    return sink.text;
}

// The line of `text` that holds `wanted` behind the indentation and before
// any comment.
bool HasInstruction(const std::string& text, const std::string& wanted) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string code = line.substr(0, line.find(';') == std::string::npos ? line.size() : line.find(" ;"));
        while (!code.empty() && code.back() == ' ') code.pop_back();
        if (code.size() >= wanted.size() && code.compare(code.size() - wanted.size(), wanted.size(), wanted) == 0 &&
            (code.size() == wanted.size() || code[code.size() - wanted.size() - 1] == ' '))
            return true;
    }
    return false;
}

TEST(OperandForms, TheListingWritesEachFormAndItsEquates) {
    const analysis::AnalysedProgram program = analysis::Analyse(kBody, kLoad, FormOptions());
    for (const analysis::RefusedForm& r : program.refusedForms) ADD_FAILURE() << r.form << ": " << r.reason;
    const std::string listing = ListingOf(program, kBody, {});
    for (const FormCase& c : kCases) EXPECT_TRUE(HasInstruction(listing, c.acme)) << c.acme << "\n" << listing;
    // The constants a form uses, the user's and the C64's it names, are equates.
    EXPECT_NE(listing.find("\nONE        = 1\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nSCREEN     = $0400\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nVIC_BORDER = $D020\n"), std::string::npos) << listing;
    // Without the columns it is ACME source of the very bytes.
    listing::ListingOptions bare;
    bare.ShowAddresses = 0;
    bare.ShowRawBytes = 0;
    const std::string source = ListingOf(program, kBody, bare);
    if (!test::AssemblerInstalled(cpu::Assembler::Acme)) GTEST_SKIP() << "acme is not installed";
    test::TempDir dir;
    std::ofstream(dir.File("listing.a")) << source;
    const std::string command = "acme --format cbm -o '" + dir.File("out.prg") + "' '" + dir.File("listing.a") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << source;
    const std::string file = test::ReadAll(dir.File("out.prg"));
    EXPECT_EQ(Bytes(file.begin(), file.end()), test::ProgramFileOf(kLoad, kBody)) << source;
}

class OperandFormSource : public ::testing::TestWithParam<const source::Dialect*> {};

TEST_P(OperandFormSource, EachFormAssemblesToTheSameBytes) {
    const source::Dialect& dialect = *GetParam();
    if (!test::HaveAssembler(dialect)) GTEST_SKIP() << dialect.name << " is not installed";
    const analysis::AnalysedProgram program = analysis::Analyse(kBody, kLoad, FormOptions());
    const std::string text = test::SourceOf(program, kBody, dialect);
    // Kick Assembler's lines are not in the table yet: its source is held
    // to the bytes alone, through the model of its manual.
    const std::string_view id = dialect.id;
    for (const FormCase& c : kCases) {
        if (id == "kickass") break;
        const char* wanted = id == "acme" ? c.acme : id == "64tass" ? c.tass : id == "ca65" ? c.ca65 : c.dasm;
        EXPECT_TRUE(HasInstruction(text, wanted)) << wanted << "\n" << text;
    }
    if (std::string_view(dialect.id) == "64tass") {
        // The screen code's conversion is switched on for its line alone.
        EXPECT_NE(text.find(".enc \"screen\"\n        LDA #'A'\n        .enc \"none\"\n"), std::string::npos) << text;
    }
    test::TempDir dir;
    const test::Assembly assembly = test::AssembleSource(text, dir, "forms", dialect);
    ASSERT_TRUE(assembly.ran) << assembly.log << text;
    EXPECT_EQ(assembly.file, test::ProgramFileOf(kLoad, kBody)) << text;
}

// Forms on every instruction of analysed random bodies: numbers, characters,
// the labels the operands name with their offsets, constants of the
// immediates' values. What the analysis takes must assemble to the same
// bytes in every dialect.
TEST_P(OperandFormSource, RandomFormsOnAnalysedBodies) {
    const source::Dialect& dialect = *GetParam();
    if (!test::HaveAssembler(dialect)) GTEST_SKIP() << dialect.name << " is not installed";
    const analysis::FormKind kinds[] = {analysis::FormKind::Hex,  analysis::FormKind::Decimal,
                                        analysis::FormKind::Binary, analysis::FormKind::Char,
                                        analysis::FormKind::Screen, analysis::FormKind::Name};
    const char* const words[] = {"hex", "decimal", "binary", "char", "screen"};
    test::TempDir dir;
    int round = 0;
    for (const auto& [load, length] : {std::pair{0x0801, 3000}, std::pair{0xC000, 4096}, std::pair{0x0000, 2048}}) {
        const Bytes body = test::RandomBytes(static_cast<std::size_t>(length), 77 + static_cast<std::uint32_t>(load));
        // All of it code, so that most bytes are instructions.
        analysis::AnalysisOptions options;
        options.marks = {{analysis::MarkKind::Code,
                          {static_cast<std::uint16_t>(load), static_cast<std::uint16_t>(std::min(0xFFFF, load + length - 1))}}};
        const analysis::AnalysedProgram plain = analysis::Analyse(body, load, options);
        std::size_t n = 0;
        for (const analysis::Item& item : plain.items) {
            if (item.kind != analysis::ItemKind::Instruction || item.length < 2) continue;
            const auto address = static_cast<std::uint16_t>(plain.AddressAt(item.offset));
            const analysis::FormKind kind = kinds[n++ % 6];
            const std::uint8_t byte = body[static_cast<std::size_t>(item.offset) + 1];
            if (kind != analysis::FormKind::Name) {
                options.operandForms.push_back({address, words[static_cast<int>(kind)]});
                continue;
            }
            const analysis::Reference ref = plain.ReferenceFor(item.target);
            if (ref.kind == analysis::Reference::Kind::Label) {
                options.operandForms.push_back({address, ref.name + (ref.plus ? "+" + std::to_string(ref.plus) : "")});
            } else if (item.target < 0) {
                const std::string name = "K_" + std::to_string(byte);
                if (std::none_of(options.constants.begin(), options.constants.end(),
                                 [&](const analysis::Constant& c) { return c.name == name; }))
                    options.constants.push_back({name, byte, std::to_string(byte)});
                options.operandForms.push_back({address, name});
            }
        }
        const analysis::AnalysedProgram program = analysis::Analyse(body, load, options);
        ASSERT_GT(options.operandForms.size(), 300u);
        SCOPED_TRACE("random body at " + std::to_string(load));
        EXPECT_GT(program.forms.size(), options.operandForms.size() / 2);
        const std::string text = test::SourceOf(program, body, dialect);
        const test::Assembly assembly = test::AssembleSource(text, dir, "random" + std::to_string(round++), dialect);
        ASSERT_TRUE(assembly.ran) << assembly.log << text.substr(0, 3000);
        EXPECT_EQ(assembly.file, test::ProgramFileOf(load, body)) << assembly.log;
        if (std::string_view(dialect.id) != "acme" || load + length > 0x10000) continue;
        // The listing without its columns is ACME's text as well.
        listing::ListingOptions bare;
        bare.ShowAddresses = 0;
        bare.ShowRawBytes = 0;
        std::ofstream(dir.File("listing.a")) << ListingOf(program, body, bare);
        const std::string out = dir.File("listing.prg");
        ASSERT_EQ(std::system(("acme --format cbm -o '" + out + "' '" + dir.File("listing.a") + "'").c_str()), 0);
        const std::string file = test::ReadAll(out);
        EXPECT_EQ(Bytes(file.begin(), file.end()), test::ProgramFileOf(load, body));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, OperandFormSource,
                         ::testing::ValuesIn(source::Dialects().begin(), source::Dialects().end()),
                         [](const auto& info) { return std::string(info.param->id); });

// A form that cannot give the operand's bytes keeps the operand as it was
// and says why.
TEST(OperandForms, FormsThatCannotGiveTheBytesAreRefusedWithTheReason) {
    const struct {
        std::uint16_t address;
        const char* form;
        const char* reason;
    } refused[] = {
        {0x1000, "WHITE", "WHITE is $01, not the operand's $19"},
        {0x1000, "table", "table is $1040, not the operand's $19"},
        {0x100A, "char", "a character stands only for an immediate byte"},
        {0x1024, "char", "$10 is no PETSCII character that assemblers write as one"},
        {0x1022, "screen", "$40 is no screen code of a character that assemblers write as one"},
        {0x1011, "<table", "<table is a byte: it stands only for an immediate"},
        {0x1011, "nowhere", "no label, C64 name or constant is called nowhere"},
        {0x1011, "table+1", "table+1 is $1041, not the operand's address $1042"},
        {0x100A, "VIC_BORDER-$CF25", "VIC_BORDER-53029 crosses the edge of zero page, which some assemblers read otherwise"},
        {0x1040, "decimal", "$1040 is not where an instruction starts in the listing"},
        {0x102B, "decimal", "INX at $102B has no operand"},
        {0x1001, "decimal", "$1001 is not where an instruction starts in the listing"},
    };
    for (const auto& r : refused) {
        analysis::AnalysisOptions options = FormOptions();
        options.operandForms = {{r.address, r.form}};
        const analysis::AnalysedProgram program = analysis::Analyse(kBody, kLoad, options);
        ASSERT_EQ(program.refusedForms.size(), 1u) << r.form;
        EXPECT_EQ(program.refusedForms[0].reason, r.reason);
        EXPECT_EQ(program.refusedForms[0].address, r.address);
        EXPECT_TRUE(program.forms.empty()) << r.form;
        // Neither an equate for a name it could not use.
        EXPECT_EQ(ListingOf(program, kBody, {}).find("WHITE"), std::string::npos);
    }
}

}  // namespace
}  // namespace korpel
