// korpel-list --syntax as a script runs it: the source it prints is what the
// engine writes, and its first line's command gives the program file back.

#include <gtest/gtest.h>

#include <filesystem>

#include "source/dialects.h"
#include "listing/program_source.h"
#include "korpel_list_run.h"
#include "program/listing_sink.h"
#include "round_trip.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;
using test::Words;

const Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};

class KorpelListSyntaxRoundTrip : public ::testing::TestWithParam<const source::Dialect*> {};

// The source korpel-list prints is the one the window exports (two paths
// that must agree), and the real assembler makes the program file of it.
TEST_P(KorpelListSyntaxRoundTrip, SourceIsTheEnginesAndAssemblesBackToTheFile) {
    const source::Dialect* dialect = GetParam();
    if (!test::HaveAssembler(*dialect))
        GTEST_SKIP() << dialect->name << " is not installed; scripts/install-deps.sh installs it";
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    std::filesystem::copy_file(KORPEL_EXAMPLES_DIR "/border-flash.prg", dir.File("border-flash.prg"));
    {
        for (const std::string program : {"demo.prg", "border-flash.prg"}) {
            for (const bool undocumented : {false, true}) {
                const std::string args = "--syntax " + std::string(dialect->id) + (undocumented ? " --cpu 6510" : "");
                SCOPED_TRACE(args + " " + program);
                const Outcome printed = KorpelList(Words(args + " " + program), dir.Path());
                ASSERT_EQ(printed.status, 0) << printed.err;
                EXPECT_EQ(printed.err, "");
                const Outcome written = KorpelList(Words(args + " -o out.src " + program), dir.Path());
                ASSERT_EQ(written.status, 0) << written.err;
                EXPECT_EQ(test::ReadAll(dir.File("out.src")), printed.out);

                const std::string file = test::ReadAll(dir.File(program));
                const Bytes body(file.begin() + 2, file.end());
                listing::ListingOptions options;
                options.Undocumented = undocumented;
                program::StringSink engine;
                std::string error;
                ASSERT_TRUE(listing::WriteProgramSource(body, static_cast<unsigned char>(file[0]) |
                                                                 static_cast<unsigned char>(file[1]) << 8,
                                                       program, options, true, *dialect, engine, error));
                EXPECT_EQ(printed.out, engine.text);  // the window's export

                const test::Assembly assembly = test::AssembleSource(printed.out, dir, "back", *dialect);
                EXPECT_TRUE(assembly.ran) << assembly.log;
                EXPECT_EQ(assembly.file, Bytes(file.begin(), file.end())) << assembly.log << printed.out;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, KorpelListSyntaxRoundTrip,
                         ::testing::ValuesIn(source::Dialects().begin(), source::Dialects().end()),
                         [](const auto& info) { return std::string(info.param->id); });

TEST(KorpelListSyntax, HintsAndTheCpuApplyWithoutAnalyze) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const Outcome run = KorpelList(Words("--syntax ca65 --entry $C00C --data C00C-C00D --cpu 6510 --no-comments demo.prg"), dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("; Options: --syntax ca65 --cpu 6510 --no-comments --entry $C00C --data $C00C-$C00D\n"),
              std::string::npos)
        << run.out;
}

TEST(KorpelListSyntax, UsageErrors) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--syntax merlin demo.prg",
         "invalid argument 'merlin' for '--syntax': one of acme, 64tass, ca65, dasm, kickass expected"},
        {"--syntax acme --no-addresses demo.prg", "do not apply to '--syntax'"},
        {"--no-raw-bytes --syntax=dasm demo.prg", "do not apply to '--syntax'"},
        {"--syntax acme --labels l.txt demo.prg", "'--labels' does not apply to '--syntax'"},
        {"--syntax", "requires an argument"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(Words(c.args), dir.Path());
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(KorpelListSyntax, ARefusalLeavesTheOutputAlone) {
    TempDir dir;
    dir.Write("empty.prg", {0x01, 0x08});
    std::ofstream(dir.File("kept.asm")) << "old\n";
    const Outcome run = KorpelList(Words("--syntax acme -o kept.asm empty.prg"), dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: empty.prg: no exact ACME source: ACME cannot write a program file of a load "
                       "address alone (the body is empty)\n");
    EXPECT_EQ(test::ReadAll(dir.File("kept.asm")), "old\n");
    EXPECT_EQ(KorpelList(Words("--syntax dasm -o kept.asm empty.prg"), dir.Path()).status, 0);
}

}  // namespace
}  // namespace korpel

namespace korpel {
namespace {

// The graphics marks from the command line: the listing and each dialect's
// source show them in binary rows, and the source still gives the file back.
TEST(KorpelListSyntax, GraphicsMarksReachListingAndSource) {
    TempDir dir;
    Bytes file = {0x00, 0x20, 0x60};  // RTS, then a sprite and two characters
    for (int i = 0; i < 64 + 16; ++i) file.push_back(static_cast<std::uint8_t>(i * 37));
    dir.Write("g.prg", file);
    const Outcome listed =
        KorpelList(Words("--analyze --sprites=$2001-$2040 --chars-mc=$2041-$2050 g.prg"), dir.Path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("; sprite 0 at $2001\n2001  00 25 4A       !byte %00000000,%00100101,%01001010\n"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("; multicolour character 1 at $2049\n"), std::string::npos);
    const Outcome unanalysed = KorpelList(Words("--chars=$2001-$2008 g.prg"), dir.Path());
    EXPECT_EQ(unanalysed.status, 2);
    EXPECT_NE(unanalysed.err.find("the options '--sprites', '--sprites-mc', '--chars' and '--chars-mc' need '--analyze'"),
              std::string::npos);
    const Outcome outside = KorpelList(Words("--analyze --sprites-mc=$2000-$3000 g.prg"), dir.Path());
    EXPECT_EQ(outside.status, 2);
    EXPECT_NE(outside.err.find("multicolour sprite range $2000-$3000 lies outside the body"), std::string::npos)
        << outside.err;
    for (const source::Dialect* dialect : source::Dialects()) {
        if (!test::HaveAssembler(*dialect)) continue;
        SCOPED_TRACE(dialect->id);
        const Outcome source = KorpelList(
            Words("--syntax " + std::string(dialect->id) + " --sprites=$2001-$2040 --chars=$2041-$2050 g.prg"), dir.Path());
        ASSERT_EQ(source.status, 0) << source.err;
        EXPECT_NE(source.out.find(std::string(dialect->comment) + " character 0 at $2041\n"), std::string::npos);
        const test::Assembly assembly = test::AssembleSource(source.out, dir, "g-back", *dialect);
        EXPECT_EQ(assembly.file, file) << assembly.log << source.out;
    }
}

}  // namespace
}  // namespace korpel
