// Every close asks "Really Quit?"; Cancel keeps the window, OK ends the
// program and removes the working file.
#include <gtest/gtest.h>

#include <fstream>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

struct CloseCase {
    const char* name;
    bool byMenu;  // File > Exit, else the window's close box (or Alt+F4)
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class Closing : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    void RequestClose() {
        if (GetParam().byMenu)
            Click({"File", "Exit"});
        else
            Form1->QtWindow()->close();
    }

    static void ExpectReallyQuit(const MessageRequest& asked) {
        EXPECT_EQ(asked.text, "Really Quit?");
        EXPECT_EQ(asked.caption, "Korpel");
        EXPECT_EQ(asked.type, mtCustom);  // no icon
        EXPECT_EQ(asked.buttons, (TMsgDlgButtons{mbOK, mbCancel}));
        EXPECT_EQ(asked.defaultButton, mbOK);
        EXPECT_EQ(asked.escapeButton, mbCancel);  // Esc and the close box
    }
};

TEST_P(Closing, CancelKeepsTheWindowWithItsListingAndOptions) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    Form1->Show();
    Click({"Options", "Show Raw Bytes"});
    const std::string listing = ViewText();
    responder.Press(mbCancel);
    RequestClose();
    ASSERT_EQ(responder.messages.size(), 1u);
    ExpectReallyQuit(responder.messages[0]);
    EXPECT_TRUE(Form1->QtWindow()->isVisible());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(ViewText(), listing);
    EXPECT_FALSE(Form1->ShowRawBytes1->Checked());
    EXPECT_TRUE(Form1->Session.ProgramImage.IsLoaded());
    EXPECT_TRUE(std::filesystem::exists(ProgramDir() + "tmp"));
}

TEST_P(Closing, OkEndsTheProgramAndRemovesTheWorkingFile) {
    Start({Write("demo.prg", kDemo)});
    Form1->Show();
    ASSERT_TRUE(std::filesystem::exists(ProgramDir() + "tmp"));
    responder.Press(mbOK);
    RequestClose();
    ASSERT_EQ(responder.messages.size(), 1u);
    ExpectReallyQuit(responder.messages[0]);
    EXPECT_FALSE(Form1->QtWindow()->isVisible());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Session.ProgramImage.IsLoaded());
    EXPECT_FALSE(std::filesystem::exists(ProgramDir() + "tmp"));
}

TEST_P(Closing, WithoutAnyProgramStillAsksAndEndsWithoutAnotherMessage) {
    // A "tmp" beside the program that this run never wrote is left alone.
    std::ofstream(ProgramDir() + "tmp") << "not ours";
    Start();
    Form1->Show();
    responder.Press(mbOK);
    RequestClose();
    ASSERT_EQ(responder.messages.size(), 1u);
    ExpectReallyQuit(responder.messages[0]);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(std::filesystem::exists(ProgramDir() + "tmp"));
    std::filesystem::remove(ProgramDir() + "tmp");
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::Values(CloseCase{"Exit", true}, CloseCase{"CloseBox", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korpel::test
