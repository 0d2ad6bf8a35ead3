// Listing a program with a project of many statements against analysing the
// program alone: reading the project and applying it grow with the number of
// its statements, not with its square, and the whole stays within three
// times the analysed listing's time at 20,000 statements.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "project/project_file.h"
#include "project/project_program.h"
#include "random_program.h"

namespace {

using namespace korpel;

constexpr int kLoad = 0x0801;
constexpr std::size_t kBody = 0xF000;

const program::ProgramImage& Program() {
    static const program::ProgramImage image = bench::RandomImage(kBody, kLoad);
    return image;
}

// korpel-list --analyze on the program.
void BM_AnalysedProgram(benchmark::State& state) {
    listing::ListingOptions options;
    options.Analyze = 1;
    for (auto _ : state) {
        bench::CountingSink sink;
        listing::WriteListing(Program(), options, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_AnalysedProgram)->Unit(benchmark::kMillisecond);

// Reading the project file's text alone. Argument: its statements.
void BM_ReadProject(benchmark::State& state) {
    const std::string text = bench::RandomProjectText("random.prg", kLoad, kBody, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(project::ParseProject(text, "random.korpel", error));
    }
}
BENCHMARK(BM_ReadProject)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// korpel-list --project: the project read, fitted to its program and the
// program listed with it. Argument: its statements.
void BM_ProjectListing(benchmark::State& state) {
    const std::string text = bench::RandomProjectText("random.prg", kLoad, kBody, static_cast<int>(state.range(0)));
    const program::ProgramImage& image = Program();
    for (auto _ : state) {
        std::string error;
        const std::optional<project::Project> project = project::ParseProject(text, "random.korpel", error);
        listing::ListingOptions options;
        std::vector<std::string> warnings;
        project::ApplyProject(*project, "random.korpel", image.LoadAddress, image.BodyLength(), false, options,
                              warnings, error);
        bench::CountingSink sink;
        listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_ProjectListing)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The listing alone, with the project's options made once.
void BM_ListingWithProjectOptions(benchmark::State& state) {
    const std::string text = bench::RandomProjectText("random.prg", kLoad, kBody, static_cast<int>(state.range(0)));
    const program::ProgramImage& image = Program();
    std::string error;
    const std::optional<project::Project> project = project::ParseProject(text, "random.korpel", error);
    listing::ListingOptions options;
    std::vector<std::string> warnings;
    project::ApplyProject(*project, "random.korpel", image.LoadAddress, image.BodyLength(), false, options, warnings,
                          error);
    for (auto _ : state) {
        bench::CountingSink sink;
        listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
}
BENCHMARK(BM_ListingWithProjectOptions)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
