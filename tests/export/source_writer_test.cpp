// What the source says beyond its bytes: the heading, names, refusals.

#include <gtest/gtest.h>

#include "export/dialects.h"
#include "export/source_names.h"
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
    };
    for (const auto& c : cases) {
        const Dialect& dialect = *source::FindDialect(c.id);
        const std::string text = test::SourceOf(test::LinearProgram(body, 0xC000, false), body, dialect);
        EXPECT_EQ(FirstLine(text), c.command);
        EXPECT_NE(text.find("source of test.prg"), std::string::npos) << text;
        EXPECT_NE(text.find("; Options: --syntax " + std::string(c.id) + "\n"), std::string::npos) << text;
    }
}

TEST(SourceWriter, AcmeRefusesWhatItCannotWriteAndTheOthersDoNot) {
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
            const bool refused = c.refused && dialect->id == "acme";
            EXPECT_EQ(text.empty(), refused) << dialect->name << " " << c.load << "+" << c.length;
            EXPECT_EQ(refusal.empty(), !refused) << refusal;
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
