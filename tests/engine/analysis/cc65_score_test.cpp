// The analysis measured on C programs built with cc65, with the linker's map
// as the truth and no hints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "cc65_samples.h"
#include "program_images.h"

namespace korpel {
namespace {

TEST(Cc65Score, CodeAndDataOfCompiledPrograms) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) not installed";
    const struct {
        const char* program;
        const char* options;
    } builds[] = {
        {"hello", "-O"},        {"ascii", "-O"},      {"sieve", "-Oirs"}, {"mandelbrot", "-O"},
        {"plasma", "-Oirs"},    {"fire", ""},         {"enumdevdir", "-O"}, {"gunzip65", "-Os"},
        {"tgidemo", "-O"},      {"mousedemo", "-Oi"}, {"nachtm", "-O"},
    };
    test::TempDir dir;
    test::Score total;
    for (const auto& build : builds) {
        const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, build.program, build.options);
        ASSERT_TRUE(built) << "cl65 could not build " << build.program;
        const test::ProgramFile file = test::ReadProgramFile(built->prg);
        ASSERT_TRUE(file.load >= 0 && !file.body.empty()) << build.program;
        const std::string mapText = test::ReadAll(built->map);
        const int load = file.load;
        const test::Bytes& body = file.body;

        const analysis::AnalysedProgram program = analysis::Analyse(body, load, {});
        const test::Score score = test::ScoreAnalysis(program, test::TruthFromLinkerMap(mapText, load, body.size()));
        total += score;
        std::printf("%-12s %-6s code %6.2f%% of %5lld  data %6.2f%% of %5lld\n", build.program, build.options,
                    score.CodePercent(), static_cast<long long>(score.code), score.DataPercent(),
                    static_cast<long long>(score.data));

        // The SYS entry: STARTUP's first byte starts an instruction.
        const std::int64_t startup = test::SegmentStart(mapText, "STARTUP") - load;
        const bool found = std::any_of(program.items.begin(), program.items.end(), [&](const analysis::Item& item) {
            return item.offset == startup && item.kind == analysis::ItemKind::Instruction;
        });
        EXPECT_TRUE(found) << build.program;
        EXPECT_EQ(score.dataRight, score.data) << build.program;
    }
    std::printf("all                 code %6.2f%% of %5lld  data %6.2f%% of %5lld\n", total.CodePercent(),
                static_cast<long long>(total.code), total.DataPercent(), static_cast<long long>(total.data));
    EXPECT_GE(total.CodePercent(), 99.0);
    EXPECT_EQ(total.dataRight, total.data);
}

}  // namespace
}  // namespace korpel
