// File > Unpack, File > Save Unpacked Program As... and Options > Trace by
// Running.
#include <QAction>
#include <gtest/gtest.h>

#include "copier_program.h"
#include "main_window_fixture.h"
#include "run_commands.h"

namespace korpel::test {
namespace {

class RunCommandsTest : public MainWindowTest {
protected:
    std::string OpenPacked() {
        const std::string path = Write("packed.prg", CopierProgram(payload));
        responder.Choose(path);
        Click({"File", "Open..."});
        return path;
    }
    bool Enabled(const std::vector<std::string>& path) {
        QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), path);
        return action && action->isEnabled();
    }
    Bytes payload;
};

TEST_F(RunCommandsTest, UnpackShowsTheUnpackedProgramAndReloadTheFile) {
    Start();
    EXPECT_FALSE(Enabled({"File", "Unpack"}));
    const std::string path = OpenPacked();
    EXPECT_TRUE(Enabled({"File", "Unpack"}));
    EXPECT_FALSE(Enabled({"File", "Save Unpacked Program As..."}));
    Click({"File", "Unpack"});
    const std::string text = ViewText();
    EXPECT_EQ(text.rfind("; unpacked by running ", 0), 0u) << text;
    EXPECT_NE(text.find(": $C000-$C0FF, starts at $C000\n\n; Disassembly of " + path + "\n\n*=$C000\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Form1->StatusBar1->SimpleText().rfind(path + ": unpacked by running ", 0), 0u)
        << Form1->StatusBar1->SimpleText();
    EXPECT_TRUE(Enabled({"File", "Save Unpacked Program As..."}));

    const std::string saved = dir.File("unpacked.prg");
    responder.Choose(saved);
    Click({"File", "Save Unpacked Program As..."});
    Bytes expected = {0x00, 0xC0};
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(ReadAll(saved), std::string(expected.begin(), expected.end()));

    Click({"File", "Reload"});
    EXPECT_EQ(ViewText(), ListingOf(path, 1, 1, true));
    EXPECT_FALSE(Enabled({"File", "Save Unpacked Program As..."}));
}

TEST_F(RunCommandsTest, APlainProgramIsNotUnpacked) {
    Start();
    const std::string path = Write("demo.prg", kDemo);
    responder.Choose(path);
    Click({"File", "Open..."});
    responder.Press(mbOK);
    Click({"File", "Unpack"});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Cannot Unpack!");
    EXPECT_NE(responder.messages[0].detail.find("the program is not packed"), std::string::npos);
    EXPECT_EQ(ViewText(), ListingOf(path, 1, 1, true));
}

TEST_F(RunCommandsTest, TraceByRunningIsOffAtStartAndAddsWhatTheRunFound) {
    Start();
    QAction* trace = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Options", "Trace by Running"});
    ASSERT_NE(trace, nullptr);
    EXPECT_FALSE(trace->isChecked());
    OpenPacked();
    Click({"Options", "Analyze Code and Data"});
    EXPECT_EQ(ViewText().find("; code also runs at"), std::string::npos);
    Click({"Options", "Trace by Running"});
    EXPECT_TRUE(trace->isChecked());
    EXPECT_NE(ViewText().find("; code also runs at $C000-$C004, copied from $0900\n"), std::string::npos) << ViewText();
    Click({"Options", "Trace by Running"});
    EXPECT_EQ(ViewText().find("; code also runs at"), std::string::npos);
}

}  // namespace
}  // namespace korpel::test
