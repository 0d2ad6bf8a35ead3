// Whole listings as files beside this test: program bytes in, the exact text
// out. Each fixture was checked line by line against the published tables
// (the opcode matrix, the BASIC tokens, PETSCII) and not against the writer
// that made it; a change in any of them is a change in what users see and
// must be checked the same way before a fixture is rewritten.
//
// petscii.prg: three BASIC lines (10 LOAD:SAVE:VERIFY, 20 PRINT"{clr}hELLO":
// GOTO10, 30 SYS2089), code with undocumented opcodes ($89 NOP #imm, which
// no assembler names; LAX; SBX), then data with text in both cases at every
// position of a data line. demo.prg: a loop over a table past its end, a
// JAM and an instruction cut off by the end of the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

const std::string kDir = std::string(KORPEL_SOURCE_DIR) + "/tests/cli/listings";

TEST(ListingFixtures, EachProgramListsExactlyAsWrittenDown) {
    const struct {
        std::vector<std::string> args;
        const char* fixture;
    } cases[] = {
        {{"petscii.prg"}, "petscii.lst"},
        {{"--cpu=6510", "petscii.prg"}, "petscii-6510.lst"},
        {{"--analyze", "petscii.prg"}, "petscii-analysed.lst"},
        {{"--analyze", "--cpu=6510", "petscii.prg"}, "petscii-analysed-6510.lst"},
        {{"--syntax=acme", "--cpu=6510", "petscii.prg"}, "petscii-6510.a"},
        {{"demo.prg"}, "demo.lst"},
        {{"--no-addresses", "--no-raw-bytes", "--no-comments", "demo.prg"}, "demo-bare.lst"},
        {{"--analyze", "demo.prg"}, "demo-analysed.lst"},
    };
    // Run beside copies of the programs, so that the runs write nothing here.
    test::TempDir dir;
    for (const char* program : {"petscii.prg", "demo.prg"}) {
        const std::string bytes = test::ReadAll(kDir + "/" + program);
        dir.Write(program, test::Bytes(bytes.begin(), bytes.end()));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const test::Outcome run = test::KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, test::ReadAll(kDir + "/" + c.fixture));
    }
}

// The exported fixture is also checked by an outside party: ACME makes the
// program's exact bytes of it.
TEST(ListingFixtures, TheExportedFixtureAssemblesToItsProgram) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) not installed";
    test::TempDir dir;
    const std::string out = dir.File("out.prg");
    ASSERT_EQ(std::system(("acme --format cbm -o '" + out + "' '" + kDir + "/petscii-6510.a' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(test::ReadAll(out), test::ReadAll(kDir + "/petscii.prg"));
}

}  // namespace
}  // namespace korpel
