// The analysed listing with both columns off is source: ACME must assemble
// it back to the program file's bytes, whatever the analysis made of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "listing/write_listing.h"
#include "c64/device_comments.h"
#include "program/program_image.h"
#include "cc65_samples.h"
#include "program_images.h"
#include "random_project.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;

bool HaveAcme() { return std::system("command -v acme >/dev/null 2>&1") == 0; }

// The program file ACME makes of the analysed listing of `load` + `body`.
Bytes Reassembled(int load, const Bytes& body, bool undocumented, std::string& source,
                  const project::Project* marks = nullptr) {
    program::ProgramImage image;
    image.FileName = "round-trip.prg";
    image.LoadAddress = load;
    image.Body = body;
    listing::ListingOptions options{0, 0};
    if (marks) project::PutProjectOptions(*marks, options);
    options.Analyze = 1;
    options.Undocumented = undocumented;
    program::StringSink sink;
    listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
    source = sink.text;
    test::TempDir dir;
    std::ofstream(dir.File("in.s")) << source;
    const std::string command = "acme --format cbm -o '" + dir.File("out.prg") + "' '" + dir.File("in.s") + "' >'" +
                                dir.File("log.txt") + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << test::ReadAll(dir.File("log.txt"));
        return {};
    }
    const std::string out = test::ReadAll(dir.File("out.prg"));
    return Bytes(out.begin(), out.end());
}

Bytes File(int load, const Bytes& body) {
    Bytes file{static_cast<std::uint8_t>(load & 0xFF), static_cast<std::uint8_t>(load >> 8)};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

void ExpectRoundTrip(int load, const Bytes& body, bool undocumented, const std::string& what,
                     const project::Project* marks = nullptr, std::string* all = nullptr) {
    std::string source;
    const Bytes out = Reassembled(load, body, undocumented, source, marks);
    if (all) *all += source;
    EXPECT_EQ(out, File(load, body)) << what << "\n" << source.substr(0, 4000);
}

TEST(AcmeRoundTrip, ExamplePrograms) {
    if (!HaveAcme()) GTEST_SKIP() << "acme (Debian package acme) not installed";
    for (const auto& entry : std::filesystem::directory_iterator(KORPEL_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".prg") continue;
        const test::ProgramFile file = test::ReadProgramFile(entry.path().string());
        ASSERT_TRUE(file.load >= 0 && !file.body.empty()) << entry.path();
        for (bool undocumented : {false, true}) ExpectRoundTrip(file.load, file.body, undocumented, entry.path().string());
    }
}

TEST(AcmeRoundTrip, CompiledProgram) {
    if (!HaveAcme() || !test::HaveCc65()) GTEST_SKIP() << "acme or cl65 and its samples missing";
    test::TempDir dir;
    const std::optional<test::Cc65Build> built = test::BuildCc65Sample(dir, "hello", "-O");
    ASSERT_TRUE(built) << "cl65 could not build hello";
    const test::ProgramFile file = test::ReadProgramFile(built->prg);
    ASSERT_EQ(file.load, 0x0801);
    ExpectRoundTrip(file.load, file.body, false, "hello");
}

// Random bytes at load addresses that matter: a BASIC start, zero page
// (labels below $0100 that must keep each instruction's length), a page
// boundary, the top of memory.
TEST(AcmeRoundTrip, RandomBodies) {
    if (!HaveAcme()) GTEST_SKIP() << "acme (Debian package acme) not installed";
    const struct {
        int load;
        std::size_t length;
        std::uint32_t seed;
    } cases[] = {
        {0x0801, 3000, 1}, {0x0010, 240, 2}, {0x0002, 1200, 3}, {0xC000, 4096, 4}, {0xF000, 4096, 5}, {0x1000, 1, 6},
    };
    for (const auto& c : cases) {
        Bytes body = test::RandomBytes(c.length, c.seed);
        if (c.load == 0x0801 && body.size() > 13) {
            // A BASIC line that calls the code behind it.
            const Bytes stub{0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
            std::copy(stub.begin(), stub.end(), body.begin());
        }
        for (bool undocumented : {false, true})
            ExpectRoundTrip(c.load, body, undocumented, "load $" + std::to_string(c.load) + " seed " + std::to_string(c.seed));
    }
}

// The listing of a program with a project's random marks, names, comments
// and notes: strings, words and the user's names assemble to the same bytes.
TEST(AcmeRoundTrip, ProjectsWithRandomMarksAndNames) {
    if (!HaveAcme()) GTEST_SKIP() << "acme (Debian package acme) not installed";
    std::uint32_t seed = 1;
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(KORPEL_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".prg") continue;
        const test::ProgramFile file = test::ReadProgramFile(entry.path().string());
        ASSERT_TRUE(file.load >= 0 && !file.body.empty()) << entry.path();
        const int load = file.load;
        const Bytes& body = file.body;
        for (int variant = 0; variant < 3; ++variant) {
            const project::Project p = test::RandomProject(load, body.size(), seed++, 20 + 30 * variant);
            ExpectRoundTrip(load, body, variant == 2, entry.path().string() + " with project " + std::to_string(variant), &p,
                            &all);
        }
    }
    for (int load : {0x0000, 0x0801, 0xC000}) {
        const Bytes body = test::RandomBytes(3000, seed);
        const project::Project p = test::RandomProject(load, body.size(), seed++, 120);
        ExpectRoundTrip(load, body, false, "random at " + std::to_string(load), &p, &all);
    }
    // The cases hold every kind of line a project brings.
    for (const char* kind : {"!pet \"", "!scr \"", "!word ", "; set up the screen", "CHROUT_2", "Loop_2", "!byte %"})
        EXPECT_NE(all.find(kind), std::string::npos) << kind;
}

}  // namespace
}  // namespace korpel
