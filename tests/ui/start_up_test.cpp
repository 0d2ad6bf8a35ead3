// Start-up with the command line: exactly one argument names a program to
// load and list before the window is first shown.
#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

using StartUp = MainWindowTest;

TEST_F(StartUp, WithOneProgramShowsItsListingAndEnablesSaveAs) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    EXPECT_EQ(ViewText(),
              "\n; Disassembly of " + demo +
                  "\n\n*=$C000\n\n\n"
                  "C000  A2 00          LDX #$00       \n"
                  "C002  BD 0E C0       LDA $C00E,X    \n"
                  "C005  8D 20 D0       STA $D020      ; VIC Screen border colour.\n"
                  "C008  E8             INX            \n"
                  "C009  D0 F7          BNE $C002      \n"
                  "C00B  60             RTS            \n\n\n"
                  "C00C  02                            \n"
                  "C00D  AD");
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
    EXPECT_TRUE(Form1->Session.ProgramImage.IsLoaded());
    EXPECT_TRUE(responder.messages.empty());
    // The view shows what the working file holds.
    EXPECT_EQ(ReadAll(ProgramDir() + "tmp"), ViewText());
}

TEST_F(StartUp, RecordsTheDirectoryOfTheProgramsOwnFile) {
    Start();
    EXPECT_EQ(Form1->Session.ProgramDirectory, ProgramDir());
    ASSERT_TRUE(Form1->Session.ListingFile.has_value());
    EXPECT_EQ(Form1->Session.ListingFile->Path(), ProgramDir() + "tmp");
}

struct NothingLoadedCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the demo program's path
};

void PrintTo(const NothingLoadedCase& c, std::ostream* os) { *os << c.name; }

class StartUpWithoutAProgram : public MainWindowTest, public ::testing::WithParamInterface<NothingLoadedCase> {};

// With no argument, two or more, nothing is loaded: the banner stays and
// "Save As..." is disabled.
TEST_P(StartUpWithoutAProgram, KeepsTheBanner) {
    const std::string demo = Write("demo.prg", kDemo);
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "@") arg = demo;
    Start(args);
    EXPECT_EQ(ViewText(), kBanner);
    EXPECT_FALSE(Form1->SaveAs1->Enabled());
    EXPECT_FALSE(Form1->Session.ProgramImage.IsLoaded());
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() + "tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartUpWithoutAProgram,
    ::testing::Values(NothingLoadedCase{"NoArgument", {}}, NothingLoadedCase{"TwoArguments", {"@", "@"}},
                      // A path with a blank, not quoted, arrives as two.
                      NothingLoadedCase{"PathSplitAtABlank", {"/home/my", "demo.prg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, WithAMissingFileTellsSoAndOpensWithTheBanner) {
    const std::string missing = dir.File("missing.prg");
    responder.Press(mbOK);
    Start({missing});
    ASSERT_EQ(responder.messages.size(), 1u);
    const MessageRequest& shown = responder.messages[0];
    EXPECT_EQ(shown.text, "Failed to Open!");
    EXPECT_EQ(shown.caption, "File Error");
    EXPECT_EQ(shown.buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(shown.type, mtCustom);
    EXPECT_NE(shown.detail.find(missing), std::string::npos) << shown.detail;
    EXPECT_EQ(ViewText(), kBanner);
    EXPECT_FALSE(Form1->SaveAs1->Enabled());
}

}  // namespace
}  // namespace korpel::test
