// Reading a directory and one file from a full 40-track disk image made by
// cc1541: from bytes in memory, and from the file as the window and
// korpel-list read it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "disk_images.h"
#include "images/image_file.h"
#include "program/program_image.h"

namespace {

using namespace korpel;

// 24 files, among them one of 40,000 bytes spread over many tracks.
class Disk {
public:
    Disk() {
        std::vector<test::ImageFile> files;
        const std::string big = dir_.Write("big.prg", test::RandomBytes(40000, 1));
        for (int i = 0; i < 23; ++i)
            files.push_back({test::ExamplePath(i % 2 ? "demo.prg" : "border-flash.prg"), "file " + std::to_string(i), {}});
        files.push_back({big, "the big one", {}});
        path_ = dir_.File("bench.d64");
        const test::ToolRun made = test::MakeImage(path_, files, dir_, {"-4"});
        if (made.status != 0) {
            std::fprintf(stderr, "cc1541 failed or is missing:\n%s", made.output.c_str());
            std::exit(1);
        }
    }
    const std::string& Path() const { return path_; }

private:
    test::TempDir dir_;
    std::string path_;
};

const Disk& TheDisk() {
    static const Disk disk;
    return disk;
}

void BM_DirectoryAndOneFileInMemory(benchmark::State& state) {
    program::Notice failure;
    const auto image = images::OpenImage(TheDisk().Path(), failure);
    if (!image) {
        state.SkipWithError(failure.detail.c_str());
        return;
    }
    for (auto _ : state) {
        images::ImageDirectory directory;
        std::string error;
        image->format->ReadDirectory(image->bytes, image->path, directory, error);
        const images::DirectoryEntry* entry = images::FindEntry(directory, "the big*");
        images::FileContents contents;
        image->format->ReadFile(image->bytes, *entry, contents, error);
        benchmark::DoNotOptimize(contents.bytes.data());
    }
}
BENCHMARK(BM_DirectoryAndOneFileInMemory)->Unit(benchmark::kMicrosecond);

// What File > Open... and korpel-list do: read the image file, its
// directory, then load one file as the program.
void BM_OpenImageAndLoadOneFile(benchmark::State& state) {
    const std::string path = TheDisk().Path();
    for (auto _ : state) {
        program::Notice failure;
        const auto image = images::OpenImage(path, failure);
        program::ProgramImage program;
        images::LoadImageEntry(program, *image, *images::FindEntry(image->directory, "the big*"), {}, {});
        benchmark::DoNotOptimize(program.Body->data());
    }
}
BENCHMARK(BM_OpenImageAndLoadOneFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
