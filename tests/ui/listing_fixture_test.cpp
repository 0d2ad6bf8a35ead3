// The window shows exactly the listings written down beside the command-line
// tests (tests/cli/listings), through every option that changes them.
#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::string kListings = std::string(KORPEL_SOURCE_DIR) + "/tests/cli/listings/";

// A fixture with its heading naming the program as `shown`.
std::string Fixture(const std::string& file, const std::string& shown) {
    std::string text = ReadAll(kListings + file);
    const std::string heading = "; Disassembly of petscii.prg\n";
    const std::size_t at = text.find(heading);
    EXPECT_NE(at, std::string::npos) << file;
    if (at != std::string::npos) text.replace(at, heading.size(), "; Disassembly of " + shown + "\n");
    return text;
}

class ListingFixture : public MainWindowTest {};

TEST_F(ListingFixture, TheWindowShowsTheWrittenDownListings) {
    const std::string file = ReadAll(kListings + "petscii.prg");
    const std::string path = Write("petscii.prg", Bytes(file.begin(), file.end()));
    Start({path});
    EXPECT_EQ(ViewText(), Fixture("petscii.lst", path));
    Click({"Options", "Undocumented Opcodes"});
    EXPECT_EQ(ViewText(), Fixture("petscii-6510.lst", path));
    Click({"Options", "Analyze Code and Data"});
    EXPECT_EQ(ViewText(), Fixture("petscii-analysed-6510.lst", path));
    Click({"Options", "Undocumented Opcodes"});
    EXPECT_EQ(ViewText(), Fixture("petscii-analysed.lst", path));
}

}  // namespace
}  // namespace korpel::test
