// The analysis measured on a second set of hand-written programs, written in
// ACME after the shapes real programs use (a sloppy BASIC stub, jumps through
// vectors inside the program and vectors set with immediates, RTS dispatch,
// self-modified calls, split tables with an offset base, inline arguments,
// code copied elsewhere, music tables, a raster-IRQ demo, a monitor's
// command loop), and a third after the shapes of real programs' later
// rounds (offset tables, split RTS tables, records walked by a pointer, a
// threaded interpreter's dictionary, the VIC set-up of a game and a picture
// viewer, shapes that must not become code), with ACME's report listing as
// the truth. No hints.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/analysed_program.h"
#include "analysis_score.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "program_images.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::Truth;

struct Set {
    const char* folder;
    std::vector<const char*> programs;
};
const Set kSets[] = {
    {"handwritten2",
     {"sloppy_stub", "vector_jmp", "rts_dispatch", "selfmod_dispatch", "offset_split", "inline_word", "copy_run",
      "music_tables", "demo_irq", "monitor_cmds", "vector_states"}},
    {"handwritten3", {"dispatch", "records", "nofalse", "forth", "vic", "bitmap"}},
};

std::string Path(const char* folder, const std::string& name, const char* extension) {
    return std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/" + folder + "/" + name + extension;
}

// Whether a source line (label and all) holds a data directive.
bool IsDataLine(const std::string& source) {
    static const char* const kDirectives[] = {"!byte", "!by ", "!8 ",  "!word", "!wo ", "!16 ", "!fill",
                                              "!fi ",  "!pet", "!text", "!tx ", "!scr", "!raw", "!hex", "!align"};
    for (const char* d : kDirectives)
        if (source.find(d) != std::string::npos) return true;
    return false;
}

// Each byte's kind from an ACME report (-r): "  line  addr bytes  source",
// the address where the bytes lie in the file even inside !pseudopc. A data
// line's bytes run to the next line with an address (the report shows only
// the first few).
std::vector<Truth> TruthFromAcmeReport(const std::string& report, int load, std::size_t length) {
    struct Line {
        long address;
        int shown;  // bytes the report shows
        bool data;
    };
    std::vector<Line> lines;
    std::istringstream in(report);
    std::string text;
    while (std::getline(in, text)) {
        if (text.size() < 32 || text[0] == ';') continue;
        const std::string addr = text.substr(8, 4), hex = text.substr(13, 19);
        if (addr.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        std::size_t digits = hex.find_first_of(" .");
        if (digits == std::string::npos) digits = hex.size();
        lines.push_back({std::stol(addr, nullptr, 16), static_cast<int>(digits / 2), IsDataLine(text.substr(32))});
    }
    std::vector<Truth> truth(length, Truth::Unscored);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long first = lines[i].address - load;
        const long end = lines[i].data ? (i + 1 < lines.size() ? lines[i + 1].address - load : static_cast<long>(length))
                                       : first + lines[i].shown;
        for (long o = first; o < end; ++o)
            if (o >= 0 && o < static_cast<long>(length)) truth[static_cast<std::size_t>(o)] = lines[i].data ? Truth::Data : Truth::Code;
    }
    return truth;
}

// The kept program file `name`.
test::ProgramFile Load(const char* folder, const std::string& name) {
    test::ProgramFile file = test::ReadProgramFile(Path(folder, name, ".prg"));
    EXPECT_TRUE(file.load >= 0 && !file.body.empty()) << name;
    return file;
}

test::Score ScoreSet(const Set& set, bool undocumented) {
    test::Score total;
    std::printf("%s, %s\n", set.folder, undocumented ? "with the undocumented opcodes" : "documented opcodes only");
    for (const char* name : set.programs) {
        const test::ProgramFile program = Load(set.folder, name);
        analysis::AnalysisOptions options;
        options.undocumented = undocumented;
        const auto analysed = analysis::Analyse(program.body, program.load, options);
        const test::Score score = test::ScoreAnalysis(
            analysed, TruthFromAcmeReport(test::ReadAll(Path(set.folder, name, ".lst")), program.load, program.body.size()));
        std::printf("%-17s code %6.2f%% of %4lld  data %6.2f%% of %4lld\n", name, score.CodePercent(),
                    static_cast<long long>(score.code), score.DataPercent(), static_cast<long long>(score.data));
        total += score;
    }
    std::printf("all               code %6.2f%% of %4lld  data %6.2f%% of %4lld  false code %lld bytes\n",
                total.CodePercent(), static_cast<long long>(total.code), total.DataPercent(),
                static_cast<long long>(total.data), static_cast<long long>(total.data - total.dataRight));
    return total;
}

TEST(AcmeHandwrittenScore, CodeAndDataOfAssemblyPrograms) {
    for (const Set& set : kSets) {
        for (const bool undocumented : {false, true}) {
            const test::Score score = ScoreSet(set, undocumented);
            EXPECT_GE(score.CodePercent(), 99.0) << set.folder;
            EXPECT_EQ(score.dataRight, score.data) << set.folder;  // no false code
        }
    }
}

// The truth is read right: a few bytes whose kind the sources make plain.
TEST(AcmeHandwrittenScore, TheReportGivesEachByteItsKind) {
    const test::ProgramFile program = Load("handwritten2", "rts_dispatch");
    const std::vector<Truth> truth =
        TruthFromAcmeReport(test::ReadAll(Path("handwritten2", "rts_dispatch", ".lst")), program.load, program.body.size());
    ASSERT_EQ(truth.size(), program.body.size());
    EXPECT_EQ(truth[0], Truth::Code);                        // ldx #0
    EXPECT_EQ(truth[1], Truth::Code);
    EXPECT_EQ(truth[truth.size() - 1], Truth::Data);         // the commands' $00
    EXPECT_EQ(std::count(truth.begin(), truth.end(), Truth::Unscored), 0);
}

// The programs and reports kept here are what ACME makes of the sources.
TEST(AcmeHandwrittenScore, TheKeptFilesAreTheSourcesAssembled) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme not installed";
    test::TempDir dir;
    for (const Set& set : kSets) {
        for (const char* name : set.programs) {
            const std::string out = dir.File(std::string(name) + ".prg");
            ASSERT_EQ(std::system(("acme --format cbm -o '" + out + "' '" + Path(set.folder, name, ".a") + "' >/dev/null 2>&1").c_str()), 0);
            EXPECT_EQ(test::ReadAll(out), test::ReadAll(Path(set.folder, name, ".prg"))) << name;
        }
    }
}

TEST(AcmeHandwrittenScore, TheAnalysedListingsReassembleWithAcme) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme not installed";
    test::TempDir dir;
    for (const bool undocumented : {false, true}) {
        for (const Set& set : kSets) for (const char* name : set.programs) {
            const test::ProgramFile program = Load(set.folder, name);
            program::ProgramImage image;
            image.FileName = name;
            image.LoadAddress = program.load;
            image.Body = program.body;
            listing::ListingOptions options{0, 0};
            options.Analyze = 1;
            options.Undocumented = undocumented;
            program::StringSink sink;
            listing::WriteListing(image, options, {}, sink);
            std::ofstream(dir.File("in.s")) << sink.text;
            const std::string out = dir.File("out.prg");
            ASSERT_EQ(std::system(("acme --format cbm -o '" + out + "' '" + dir.File("in.s") + "' >/dev/null 2>&1").c_str()), 0)
                << sink.text;
            EXPECT_EQ(test::ReadAll(out), test::ReadAll(Path(set.folder, name, ".prg"))) << name;
        }
    }
}

}  // namespace
}  // namespace korpel
