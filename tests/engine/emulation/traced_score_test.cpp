// Trace by running measured on hand-written programs, with 64tass's listing
// as the truth: the code share with the executed instruction starts as
// entries, beside the static analysis alone. The analysis tests' programs
// (pointers, the RTS trick, self-modifying code, an IRQ through $0314) and
// two of ours that hide their code from any static rule: scrambled
// addresses put together at run time, a JMP patched from a table of offsets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "emulation/trace_run.h"
#include "listing/run_options.h"
#include "listing/listing_options.h"
#include "program/program_image.h"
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

TEST(TracedScore, RunningLiftsTheCodeShareOfHandWrittenPrograms) {
    test::Score staticTotal, tracedTotal;
    for (const char* name : kPrograms) {
        const std::string file = test::ReadAll(Path(name, ".prg"));
        ASSERT_GT(file.size(), 2u);
        ProgramImage image;
        image.FileName = name;
        image.LoadAddress = static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
        image.Body = test::Bytes(file.begin() + 2, file.end());
        const auto truth = test::TruthFromTassListing(test::ReadAll(Path(name, ".lst")), image.LoadAddress,
                                                      image.Body->size());
        ListingOptions options;
        options.Analyze = 1;
        const test::Score plain = test::ScoreAnalysis(
            analysis::Analyse(*image.Body, image.LoadAddress, AnalysisOptionsOf(options)), truth);
        AddTraceFindings(image, options, kDefaultTraceCycles);
        const test::Score traced = test::ScoreAnalysis(
            analysis::Analyse(*image.Body, image.LoadAddress, AnalysisOptionsOf(options)), truth);
        std::printf("%-14s code %6.2f%% -> %6.2f%% of %4lld  data %6.2f%% -> %6.2f%% of %4lld\n", name,
                    plain.CodePercent(), traced.CodePercent(), static_cast<long long>(plain.code), plain.DataPercent(),
                    traced.DataPercent(), static_cast<long long>(plain.data));
        EXPECT_GE(traced.codeRight, plain.codeRight) << name;
        staticTotal += plain;
        tracedTotal += traced;
    }
    std::printf("all            code %6.2f%% -> %6.2f%%  data %6.2f%% -> %6.2f%%\n", staticTotal.CodePercent(),
                tracedTotal.CodePercent(), staticTotal.DataPercent(), tracedTotal.DataPercent());
    EXPECT_GE(tracedTotal.CodePercent(), 97.0);
    EXPECT_GE(tracedTotal.DataPercent(), staticTotal.DataPercent());
}

}  // namespace
}  // namespace korpel

namespace korpel {
namespace {

constexpr const char* kSamples = "/usr/share/cc65/samples";

// No loss on compiled programs: cc65's samples, the linker's map as the truth.
TEST(TracedScore, NoLossOnCompiledPrograms) {
    if (std::system("command -v cl65 >/dev/null 2>&1") != 0 || !std::filesystem::exists(kSamples))
        GTEST_SKIP() << "cl65 or its samples (Debian package cc65) not installed";
    const struct {
        const char* program;
        const char* options;
    } builds[] = {{"hello", "-O"}, {"ascii", "-O"}, {"sieve", "-Oirs"}, {"plasma", "-Oirs"}, {"fire", ""}};
    test::TempDir dir;
    test::Score staticTotal, tracedTotal;
    for (const auto& build : builds) {
        const std::string prg = dir.File(std::string(build.program) + ".prg");
        const std::string map = dir.File(std::string(build.program) + ".map");
        const std::string source = dir.File(std::string(build.program) + ".c");
        std::filesystem::copy_file(std::string(kSamples) + "/" + build.program + ".c", source);
        const std::string command = std::string("cl65 -t c64 ") + build.options + " -m '" + map + "' -o '" + prg +
                                    "' '" + source + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string file = test::ReadAll(prg);
        ProgramImage image;
        image.FileName = build.program;
        image.LoadAddress = static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
        image.Body = test::Bytes(file.begin() + 2, file.end());
        const auto truth = test::TruthFromLinkerMap(test::ReadAll(map), image.LoadAddress, image.Body->size());
        ListingOptions options;
        options.Analyze = 1;
        const test::Score plain = test::ScoreAnalysis(
            analysis::Analyse(*image.Body, image.LoadAddress, AnalysisOptionsOf(options)), truth);
        AddTraceFindings(image, options, kDefaultTraceCycles);
        const test::Score traced = test::ScoreAnalysis(
            analysis::Analyse(*image.Body, image.LoadAddress, AnalysisOptionsOf(options)), truth);
        std::printf("%-12s code %6.2f%% -> %6.2f%% of %5lld  data %6.2f%% -> %6.2f%% of %5lld\n", build.program,
                    plain.CodePercent(), traced.CodePercent(), static_cast<long long>(plain.code), plain.DataPercent(),
                    traced.DataPercent(), static_cast<long long>(plain.data));
        EXPECT_GE(traced.codeRight, plain.codeRight) << build.program;
        EXPECT_GE(traced.dataRight, plain.dataRight) << build.program;
        staticTotal += plain;
        tracedTotal += traced;
    }
    std::printf("all          code %6.2f%% -> %6.2f%%  data %6.2f%% -> %6.2f%%\n", staticTotal.CodePercent(),
                tracedTotal.CodePercent(), staticTotal.DataPercent(), tracedTotal.DataPercent());
}

}  // namespace
}  // namespace korpel

namespace korpel {
namespace {

// A program that installs its IRQ handler and returns to BASIC: the trace
// goes on in BASIC's wait and runs the handler.
TEST(TraceRun, GoesOnDeliveringInterruptsAfterTheProgramReturns) {
    const std::string file = test::ReadAll(std::string(KORPEL_SOURCE_DIR) + "/examples/hello-irq.prg");
    ASSERT_GT(file.size(), 2u);
    const test::Bytes body(file.begin() + 2, file.end());
    const emulation::TraceFindings found = emulation::TraceRun(0x0801, body, 0x080D, 100'000);
    // The handler: INC $D020 at $0827, JMP $EA31 at $082A.
    EXPECT_NE(std::find(found.executed.begin(), found.executed.end(), 0x0827), found.executed.end());
    EXPECT_NE(std::find(found.executed.begin(), found.executed.end(), 0x082A), found.executed.end());
    EXPECT_EQ(found.stopReason, "the cycle budget of 100,000 cycles ran out");
}

}  // namespace
}  // namespace korpel
