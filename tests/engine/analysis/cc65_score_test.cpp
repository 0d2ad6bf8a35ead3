// The analysis measured on C programs built with cc65, with the linker's map
// as the truth and no hints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The samples that build for each of cc65's other Commodore targets (the
// VIC-20 with its 32K configuration), analysed as found from the file and
// as chosen: each program's SYS entry starts an instruction, the machine
// found is the target's (a C16 program reads as the Plus/4's, the same TED
// machine), and per target the code and the data are each taken rightly to
// at least 99%.
TEST(Cc65Score, CodeAndDataOfProgramsForTheOtherMachines) {
    if (!test::HaveCc65()) GTEST_SKIP() << "cl65 or its samples (Debian package cc65) not installed";
    const struct {
        const char* target;
        const char* config;
        machines::MachineId machine;
        machines::MachineId found;
        std::vector<const char*> programs;
    } targets[] = {
        {"vic20", "vic20-32k.cfg", machines::MachineId::Vic20, machines::MachineId::Vic20,
         {"hello", "ascii", "sieve", "enumdevdir"}},
        {"c128", "", machines::MachineId::C128, machines::MachineId::C128,
         {"hello", "ascii", "sieve", "mandelbrot", "plasma", "fire", "enumdevdir", "gunzip65", "tgidemo", "mousedemo",
          "nachtm"}},
        {"plus4", "", machines::MachineId::Plus4, machines::MachineId::Plus4,
         {"hello", "ascii", "sieve", "plasma", "enumdevdir", "gunzip65"}},
        {"c16", "", machines::MachineId::C16, machines::MachineId::Plus4, {"hello", "ascii", "enumdevdir"}},
        {"pet", "", machines::MachineId::Pet, machines::MachineId::Pet, {"hello", "ascii", "sieve", "enumdevdir"}},
    };
    test::TempDir dir;
    for (const auto& target : targets) {
        test::Score total[2];
        for (const char* name : target.programs) {
            const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, name, "-O", target.target, target.config);
            ASSERT_TRUE(built) << "cl65 could not build " << name << " for " << target.target;
            const test::ProgramFile file = test::ReadProgramFile(built->prg);
            const std::string mapText = test::ReadAll(built->map);
            const std::vector<test::Truth> truth = test::TruthFromLinkerMap(mapText, file.load, file.body.size());
            const std::int64_t startup = test::SegmentStart(mapText, "STARTUP") - file.load;
            for (const bool chosen : {false, true}) {
                analysis::AnalysisOptions options;
                if (chosen) options.machine = target.machine;
                const analysis::AnalysedProgram program = analysis::Analyse(file.body, file.load, options);
                const test::Score score = test::ScoreAnalysis(program, truth);
                total[chosen] += score;
                EXPECT_EQ(program.machine.id, chosen ? target.machine : target.found) << target.target << " " << name;
                std::printf("%-6s %-11s %-6s code %6.2f%% of %5lld  data %6.2f%% of %5lld\n", target.target, name,
                            chosen ? "chosen" : "found", score.CodePercent(), static_cast<long long>(score.code),
                            score.DataPercent(), static_cast<long long>(score.data));
                const bool entry = std::any_of(program.items.begin(), program.items.end(), [&](const analysis::Item& item) {
                    return item.offset == startup && item.kind == analysis::ItemKind::Instruction;
                });
                EXPECT_TRUE(entry) << target.target << " " << name;
            }
        }
        for (const bool chosen : {false, true}) {
            std::printf("%-6s all         %-6s code %6.2f%% of %5lld  data %6.2f%% of %5lld\n", target.target,
                        chosen ? "chosen" : "found", total[chosen].CodePercent(),
                        static_cast<long long>(total[chosen].code), total[chosen].DataPercent(),
                        static_cast<long long>(total[chosen].data));
            EXPECT_GE(total[chosen].CodePercent(), 99.0) << target.target;
            EXPECT_GE(total[chosen].DataPercent(), 99.0) << target.target;
        }
    }
}

}  // namespace
}  // namespace korpel
