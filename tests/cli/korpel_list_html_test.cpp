// korpel-list --html: the page parses without an error by a WHATWG HTML5
// parser (html5lib), needs no other file, and holds the very listing the
// same options print, with every label an anchor, every name a link that
// resolves, the C64 names in a table and the marked graphics drawn
// (html_check.py says what it checks).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;
using test::Words;

// Debian's own Python, which has html5lib (python3-html5lib), whatever else
// stands first on the PATH.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool HaveHtml5lib() { return std::system((Python() + " -c 'import html5lib' >/dev/null 2>&1").c_str()) == 0; }

TEST(KorpelListHtml, ThePageIsValidSelfContainedAndHoldsTheListingWithItsLinks) {
    if (!HaveHtml5lib()) GTEST_SKIP() << "html5lib (Debian package python3-html5lib) missing";
    TempDir dir;
    for (const char* name : {"demo.prg", "hello-irq.prg"})
        std::filesystem::copy_file(std::string(KORPEL_EXAMPLES_DIR "/") + name, dir.File(name));
    std::filesystem::copy_file(KORPEL_SOURCE_DIR "/tests/engine/analysis/handwritten2/copy_run.prg",
                               dir.File("copy_run.prg"));
    // Code, then sprites and characters the user marks.
    Bytes graphics = {0x00, 0x20, 0x60};
    for (int i = 0; i < 0x80; ++i) graphics.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    dir.Write("g.prg", graphics);
    // 64 KiB of random bytes, undocumented opcodes and all.
    Bytes big = {0x00, 0x10};
    std::uint32_t seed = 2463534242u;
    for (int i = 0; i < 0xF000; ++i) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        big.push_back(static_cast<std::uint8_t>(seed));
    }
    dir.Write("big.prg", big);
    std::ofstream(dir.File("demo.korpel")) << "korpel-project 1\nprogram demo.prg\nlabel $C002 loop\n"
                                              "label $D020 border\ncomment $C005 <set> the border & more\n"
                                              "note $C000 The main part.\n";
    const char* const cases[] = {
        "demo.prg",                               // the plain listing: no names, the columns
        "--analyze hello-irq.prg",                // labels, C64 names, text
        "--analyze --no-addresses --no-raw-bytes hello-irq.prg",
        "--analyze copy_run.prg",                 // a block that runs elsewhere
        "--analyze --sprites=$2001-$2040 --sprites-mc=$2041-$2080 g.prg",
        "--analyze --chars=$2001-$2010 --chars-mc=$2011-$2020 g.prg",
        "--project demo.korpel",                  // the user's names, comments and notes
        "--analyze --cpu 6510 big.prg",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const Outcome listing = KorpelList(Words(std::string(args) + " -o listing.txt"), dir.Path());
        ASSERT_EQ(listing.status, 0) << listing.err;
        const Outcome page = KorpelList(Words(std::string(args) + " --html -o page.html"), dir.Path());
        ASSERT_EQ(page.status, 0) << page.err;
        const std::string check = Python() + " '" KORPEL_SOURCE_DIR "/tests/cli/html_check.py' '" +
                                  dir.File("page.html") + "' '" + dir.File("listing.txt") + "' > '" +
                                  dir.File("check.txt") + "' 2>&1";
        EXPECT_EQ(std::system(check.c_str()), 0) << test::ReadAll(dir.File("check.txt"));
    }
}

TEST(KorpelListHtml, DoesNotApplyToSourceOrPictures) {
    TempDir dir;
    dir.Write("demo.prg", {0x00, 0xC0, 0x60});
    for (const char* args : {"--html --syntax acme demo.prg", "--html --json demo.prg",
                             "--html --picture=sprites --from=$C000 -o a.png demo.prg"}) {
        const Outcome run = KorpelList(Words(args), dir.Path());
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("'--html' does not apply"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace korpel
