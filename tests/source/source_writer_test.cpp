// What the source says beyond its bytes: the heading, names, refusals.

#include <gtest/gtest.h>

#include "source/dialects.h"
#include "source/source_names.h"
#include "round_trip.h"

namespace korpel {
namespace {

using source::Dialect;
using test::Bytes;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(SourceWriter, HeadingNamesTheCommandTheProgramAndTheOptions) {
    const Bytes body = {0x60};
    const struct {
        const char* id;
        const char* command;
    } cases[] = {
        {"acme", "; acme --format cbm -o PROGRAM SOURCE"},
        {"64tass", "; 64tass --flat -o PROGRAM SOURCE"},
        {"ca65", "; ca65 -t none -o PROGRAM.o SOURCE && ld65 -t none -o PROGRAM PROGRAM.o"},
        {"dasm", "; dasm SOURCE -f3 -oPROGRAM"},
        // Kick Assembler Reference Manual 2.1 and A.1 "-o"; its comments start with "//" (3.10).
        {"kickass", "// java -jar KickAss.jar SOURCE -o PROGRAM"},
    };
    for (const auto& c : cases) {
        const Dialect& dialect = *source::FindDialect(c.id);
        const std::string text = test::SourceOf(test::LinearProgram(body, 0xC000, false), body, dialect);
        EXPECT_EQ(FirstLine(text), c.command);
        EXPECT_NE(text.find("source of test.prg"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(dialect.comment) + " Options: --syntax " + std::string(c.id) + "\n"),
                  std::string::npos)
            << text;
    }
}

// ACME and Kick Assembler write the load address themselves and nothing
// past $FFFF; the other three can.
TEST(SourceWriter, AcmeAndKickAssemblerRefuseWhatTheyCannotWriteAndTheOthersDoNot) {
    const struct {
        int load;
        std::size_t length;
        bool refused;
    } cases[] = {{0x0801, 0, true}, {0xFFFF, 1, false}, {0xFFFF, 2, true}, {0x0000, 0x10000, false}, {0x0001, 0x10000, true}};
    for (const auto& c : cases) {
        const Bytes body(c.length, 0xEA);
        for (const Dialect* dialect : source::Dialects()) {
            std::string refusal;
            const std::string text = test::SourceOf(test::LinearProgram(body, c.load, false), body, *dialect, &refusal);
            const bool refused = c.refused && (dialect->id == "acme" || dialect->id == "kickass");
            EXPECT_EQ(text.empty(), refused) << dialect->name << " " << c.load << "+" << c.length;
            EXPECT_EQ(refusal.empty(), !refused) << refusal;
        }
    }
}

// A branch whose target lies past $FFFF (or below $0000) cannot be written
// as a branch; it goes as bytes, its comment naming the target the
// processor reaches: the sum wrapped within 16 bits, worked out by hand.
TEST(SourceWriter, ABranchThatWrapsGoesAsBytesWithItsWrappedTarget) {
    const struct {
        int load;
        Bytes body;
        const char* bytes;    // as the byte directive lists them
        const char* comment;
        const char* kickass = nullptr;  // the branch as Kick Assembler's source writes it (its
                                        // manual's mnemonics are in lower case, 3.1), where it is one
    } cases[] = {
        {0xFFF8, {0xEA, 0xEA, 0xEA, 0xEA, 0xD0, 0x7F, 0xB0, 0x02, 0x90, 0x00}, "$D0,$7F",
         "BNE $007D: the branch wraps past $FFFF"},  // $FFFC + 2 + $7F = $1007D
        {0xFFF8, {0xEA, 0xEA, 0xEA, 0xEA, 0xD0, 0x7F, 0xB0, 0x02, 0x90, 0x00}, "$B0,$02",
         "BCS $0002: the branch wraps past $FFFF"},  // $FFFE + 2 + 2
        {0x0000, {0xD0, 0xFB, 0x30, 0x80, 0xEA}, "$D0,$FB", "BNE $FFFD: the branch wraps past $FFFF"},  // 0 + 2 - 5
        {0x0000, {0xD0, 0xFB, 0x30, 0x80, 0xEA}, "$30,$80", "BMI $FF84: the branch wraps past $FFFF"},  // 2 + 2 - 128
        {0xFF80, {0x10, 0x7D}, "$10,$7D", "BPL $FFFF", "bpl $FFFF"},  // just inside: no wrap, a branch
    };
    for (const auto& c : cases) {
        for (const Dialect* dialect : source::Dialects()) {
            SCOPED_TRACE(std::string(dialect->name) + " " + c.comment);
            const std::string text = test::SourceOf(test::LinearProgram(c.body, c.load, false), c.body, *dialect);
            if (text.empty()) continue;  // ACME and Kick Assembler refuse a body past $FFFF (see above)
            const std::string comment = c.comment;
            if (comment.find("wraps") == std::string::npos) {
                const std::string branch = dialect->id == "kickass" ? c.kickass : c.comment;
                EXPECT_NE(text.find(branch + "\n"), std::string::npos) << text;
                continue;
            }
            const std::size_t at = text.find(std::string(" ") + c.bytes + " ");
            ASSERT_NE(at, std::string::npos) << text;
            const std::string line = text.substr(at, text.find('\n', at) - at);
            const std::string mark = std::string(dialect->comment) + " ";
            EXPECT_EQ(line.substr(line.find(mark) + mark.size()), comment) << text;
        }
    }
}

TEST(SourceNames, EveryNameIsAPlainIdentifierUnusedByTheDialectAndUnique) {
    const Dialect& dasm = *source::FindDialect("dasm");
    source::NameTable names(dasm);
    const struct {
        const char* wanted;
        const char* given;
    } cases[] = {
        {"CHROUT", "CHROUT"}, {"chrout", "chrout_2"}, {"lda", "lda_"},  {"X", "X_"},          {"org", "org_"},
        {"9lives", "N_9lives"}, {"_local", "N__local"}, {".dot", "N__dot"}, {"", "N_"},   {"CHROUT", "CHROUT_3"},
        {"sax", "sax_"},      {"L_C000", "L_C000"},
    };
    for (const auto& c : cases) EXPECT_EQ(names.Add(c.wanted), c.given) << c.wanted;
}

}  // namespace
}  // namespace korpel
