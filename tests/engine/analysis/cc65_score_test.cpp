// The analysis measured on C programs built with cc65, with the linker's map
// as the truth and no hints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;

constexpr const char* kSamples = "/usr/share/cc65/samples";

bool HaveCc65() { return std::system("command -v cl65 >/dev/null 2>&1") == 0 && std::filesystem::exists(kSamples); }

TEST(Cc65Score, CodeAndDataOfCompiledPrograms) {
    if (!HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) not installed";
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
        const std::string prg = dir.File(std::string(build.program) + ".prg");
        const std::string map = dir.File(std::string(build.program) + ".map");
        // cl65 leaves its object file beside the source: a copy of its own keeps
        // runs side by side from writing over each other's.
        const std::string source = dir.File(std::string(build.program) + ".c");
        std::filesystem::copy_file(std::string(kSamples) + "/" + build.program + ".c", source);
        const std::string command = std::string("cl65 -t c64 ") + build.options + " -m '" + map + "' -o '" + prg +
                                    "' '" + source + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string file = test::ReadAll(prg), mapText = test::ReadAll(map);
        ASSERT_GT(file.size(), 2u);
        const int load = static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8;
        const Bytes body(file.begin() + 2, file.end());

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
