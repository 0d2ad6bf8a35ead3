// The analysis measured on hand-written assembly (text inline after a JSR,
// the RTS trick, self-modifying code, tables of addresses, an IRQ through
// $0314), with 64tass's listing as the truth: it marks each line as an
// instruction (".") or as data (">"). No hints.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "program_images.h"
#include "temp_dir.h"
#include "tass_listing.h"

namespace korpel {
namespace {

using test::Bytes;
using test::Truth;
using test::TruthFromTassListing;

const char* const kPrograms[] = {"inline_print", "rts_trick", "selfmod", "raster_irq", "jump_table", "mixed"};

std::string Path(const std::string& name, const char* extension) {
    return std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/handwritten/" + name + extension;
}

// The kept program file `name`.
test::ProgramFile Load(const std::string& name) {
    test::ProgramFile file = test::ReadProgramFile(Path(name, ".prg"));
    EXPECT_TRUE(file.load >= 0 && !file.body.empty()) << name;
    return file;
}

// Each program's own figure: the bytes its listing calls code and data (a
// fact of the source), and how many of each the analysis must get right. A
// rule that falls on its own program shows here even when the total holds.
// When the analysis gets better, raise the figures here.
struct Figure {
    const char* program;
    std::int64_t code, codeRight, data, dataRight;
};
const Figure kFigures[] = {
    //  program          code  right   data  right
    {"inline_print",      63,    63,     68,    68},
    {"rts_trick",         70,    70,     24,    24},
    {"selfmod",           60,    60,     70,    70},
    {"raster_irq",       131,   131,     79,    79},
    {"jump_table",        85,    85,    306,   306},
    {"mixed",            140,   140,     38,    38},
};

TEST(HandwrittenScore, CodeAndDataOfAssemblyPrograms) {
    test::Score total;
    for (const Figure& figure : kFigures) {
        const std::string name = figure.program;
        const test::ProgramFile program = Load(name);
        const auto analysed = analysis::Analyse(program.body, program.load, {});
        const test::Score score = test::ScoreAnalysis(
            analysed, TruthFromTassListing(test::ReadAll(Path(name, ".lst")), program.load, program.body.size()));
        std::printf("%-14s code %6.2f%% of %4lld  data %6.2f%% of %4lld\n", name.c_str(), score.CodePercent(),
                    static_cast<long long>(score.code), score.DataPercent(), static_cast<long long>(score.data));
        EXPECT_EQ(score.code, figure.code) << name << ": the listing's code bytes";
        EXPECT_EQ(score.data, figure.data) << name << ": the listing's data bytes";
        EXPECT_GE(score.codeRight, figure.codeRight) << name << ": code bytes taken as code";
        EXPECT_GE(score.dataRight, figure.dataRight) << name << ": data bytes taken as data";
        total += score;
    }
    std::printf("all            code %6.2f%% of %4lld  data %6.2f%% of %4lld\n", total.CodePercent(),
                static_cast<long long>(total.code), total.DataPercent(), static_cast<long long>(total.data));
    EXPECT_EQ(std::size(kFigures), std::size(kPrograms));
    EXPECT_GE(total.CodePercent(), 90.0);
    EXPECT_GE(total.DataPercent(), 99.0);
}

// The programs and listings kept here are what 64tass makes of the sources.
TEST(HandwrittenScore, TheKeptFilesAreTheSourcesAssembled) {
    if (std::system("command -v 64tass >/dev/null 2>&1") != 0) GTEST_SKIP() << "64tass not installed";
    test::TempDir dir;
    for (const char* name : kPrograms) {
        const std::string out = dir.File(std::string(name) + ".prg");
        ASSERT_EQ(std::system(("64tass -q -o '" + out + "' '" + Path(name, ".asm") + "' >/dev/null 2>&1").c_str()), 0);
        EXPECT_EQ(test::ReadAll(out), test::ReadAll(Path(name, ".prg"))) << name;
    }
}

TEST(HandwrittenScore, TheAnalysedListingsReassembleWithAcme) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme not installed";
    test::TempDir dir;
    for (const char* name : kPrograms) {
        const test::ProgramFile program = Load(name);
        program::ProgramImage image;
        image.FileName = name;
        image.LoadAddress = program.load;
        image.Body = program.body;
        listing::ListingOptions options{0, 0};
        options.Analyze = 1;
        program::StringSink sink;
        listing::WriteListing(image, options, {}, sink);
        std::ofstream(dir.File("in.s")) << sink.text;
        const std::string out = dir.File("out.prg");
        ASSERT_EQ(std::system(("acme --format cbm -o '" + out + "' '" + dir.File("in.s") + "' >/dev/null 2>&1").c_str()), 0)
            << sink.text;
        EXPECT_EQ(test::ReadAll(out), test::ReadAll(Path(name, ".prg"))) << name;
    }
}

}  // namespace
}  // namespace korpel
