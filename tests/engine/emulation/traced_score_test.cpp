// Trace by running measured on hand-written programs, with 64tass's listing
// as the truth: the code share with the executed instruction starts as
// entries, beside the static analysis alone. The analysis tests' programs
// (pointers, the RTS trick, self-modifying code, an IRQ through $0314) and
// two of ours that hide their code from any static rule: scrambled
// addresses put together at run time, a JMP patched from a table of offsets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "cc65_samples.h"
#include "emulation/trace_run.h"
#include "listing/run_options.h"
#include "listing/listing_options.h"
#include "program/program_image.h"
#include "program_images.h"
#include "tass_listing.h"
#include "temp_dir.h"

namespace korpel {
namespace {

const char* const kPrograms[] = {"inline_print", "rts_trick", "selfmod",      "raster_irq",
                                 "jump_table",   "mixed",     "hidden_calls", "patched_jumps"};

std::string Path(const std::string& name, const char* extension) {
    const bool ours = name == "hidden_calls" || name == "patched_jumps";
    return std::string(KORPEL_SOURCE_DIR) + (ours ? "/tests/engine/emulation/traced/" : "/tests/engine/analysis/handwritten/") +
           name + extension;
}

// The program's score by the static analysis alone and with what a trace
// of it ran added, printed as a line.
struct Scores {
    test::Score plain, traced;
};

Scores ScoreWithAndWithoutTrace(const std::string& name, const test::ProgramFile& file,
                                const std::vector<test::Truth>& truth) {
    program::ProgramImage image = test::ImageOf(file.load, file.body, name);
    listing::ListingOptions options;
    options.Analyze = 1;
    Scores scores;
    scores.plain = test::ScoreAnalysis(analysis::Analyse(*image.Body, image.LoadAddress, listing::AnalysisOptionsOf(options)), truth);
    listing::AddTraceFindings(image, options, listing::kDefaultTraceCycles);
    scores.traced = test::ScoreAnalysis(analysis::Analyse(*image.Body, image.LoadAddress, listing::AnalysisOptionsOf(options)), truth);
    std::printf("%-14s code %6.2f%% -> %6.2f%% of %5lld  data %6.2f%% -> %6.2f%% of %5lld\n", name.c_str(),
                scores.plain.CodePercent(), scores.traced.CodePercent(), static_cast<long long>(scores.plain.code),
                scores.plain.DataPercent(), scores.traced.DataPercent(), static_cast<long long>(scores.plain.data));
    return scores;
}

void PrintTotals(const test::Score& plain, const test::Score& traced) {
    std::printf("all            code %6.2f%% -> %6.2f%%  data %6.2f%% -> %6.2f%%\n", plain.CodePercent(),
                traced.CodePercent(), plain.DataPercent(), traced.DataPercent());
}

TEST(TracedScore, RunningLiftsTheCodeShareOfHandWrittenPrograms) {
    test::Score staticTotal, tracedTotal;
    for (const char* name : kPrograms) {
        const test::ProgramFile file = test::ReadProgramFile(Path(name, ".prg"));
        ASSERT_TRUE(file.load >= 0 && !file.body.empty()) << name;
        const auto truth = test::TruthFromTassListing(test::ReadAll(Path(name, ".lst")), file.load, file.body.size());
        const Scores scores = ScoreWithAndWithoutTrace(name, file, truth);
        EXPECT_GE(scores.traced.codeRight, scores.plain.codeRight) << name;
        staticTotal += scores.plain;
        tracedTotal += scores.traced;
    }
    PrintTotals(staticTotal, tracedTotal);
    EXPECT_GE(tracedTotal.CodePercent(), 97.0);
    EXPECT_GE(tracedTotal.DataPercent(), staticTotal.DataPercent());
}

// No loss on compiled programs: cc65's samples, the linker's map as the truth.
TEST(TracedScore, NoLossOnCompiledPrograms) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) not installed";
    const struct {
        const char* program;
        const char* options;
    } builds[] = {{"hello", "-O"}, {"ascii", "-O"}, {"sieve", "-Oirs"}, {"plasma", "-Oirs"}, {"fire", ""}};
    test::TempDir dir;
    test::Score staticTotal, tracedTotal;
    for (const auto& build : builds) {
        const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, build.program, build.options);
        ASSERT_TRUE(built) << "cl65 could not build " << build.program;
        const test::ProgramFile file = test::ReadProgramFile(built->prg);
        ASSERT_TRUE(file.load >= 0 && !file.body.empty()) << build.program;
        const auto truth = test::TruthFromLinkerMap(test::ReadAll(built->map), file.load, file.body.size());
        const Scores scores = ScoreWithAndWithoutTrace(build.program, file, truth);
        EXPECT_GE(scores.traced.codeRight, scores.plain.codeRight) << build.program;
        EXPECT_GE(scores.traced.dataRight, scores.plain.dataRight) << build.program;
        staticTotal += scores.plain;
        tracedTotal += scores.traced;
    }
    PrintTotals(staticTotal, tracedTotal);
}

// A program that installs its IRQ handler and returns to BASIC: the trace
// goes on in BASIC's wait and runs the handler.
TEST(TraceRun, GoesOnDeliveringInterruptsAfterTheProgramReturns) {
    const test::ProgramFile file = test::ReadProgramFile(std::string(KORPEL_SOURCE_DIR) + "/examples/hello-irq.prg");
    ASSERT_EQ(file.load, 0x0801);
    const emulation::TraceFindings found = emulation::TraceRun(0x0801, file.body, 0x080D, 100'000);
    // The handler: INC $D020 at $0827, JMP $EA31 at $082A.
    EXPECT_NE(std::find(found.executed.begin(), found.executed.end(), 0x0827), found.executed.end());
    EXPECT_NE(std::find(found.executed.begin(), found.executed.end(), 0x082A), found.executed.end());
    EXPECT_EQ(found.stopReason, "the cycle budget of 100,000 cycles ran out");
}

}  // namespace
}  // namespace korpel
