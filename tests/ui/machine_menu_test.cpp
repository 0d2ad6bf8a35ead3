// Options > Machine and the machine of a file opened from an image's
// directory.
#include <gtest/gtest.h>

#include "disk_images.h"
#include "graphics_panel.h"
#include "graphics_view.h"
#include "main_window_fixture.h"

#include <QComboBox>  // after the fixtures: Qt's keywords would clash with their names

namespace korpel::test {
namespace {

// 10 SYS4109 at $1001, then LDA #$08 STA $900F RTS: a VIC-20 program.
const Bytes kVicProgram = {0x01, 0x10, 0x0B, 0x10, 0x0A, 0x00, 0x9E, '4', '1', '0', '9', 0x00,
                           0x00, 0x00, 0xA9, 0x08, 0x8D, 0x0F, 0x90, 0x60};

class MachineMenuTest : public MainWindowTest {
protected:
    std::string Caption(const std::vector<std::string>& path) {
        QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), path);
        return action ? action->text().toStdString() : "";
    }
    bool Checked(const std::vector<std::string>& path) {
        QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), path);
        return action && action->isChecked();
    }
    bool Shows(const std::string& text) const { return ViewText().find(text) != std::string::npos; }
};

TEST_F(MachineMenuTest, FoundFromTheFileOrChosenWithItsCommentsAndNoRun) {
    Start();
    const std::string path = Write("vic.prg", kVicProgram);
    responder.Choose(path);
    Click({"File", "Open..."});
    EXPECT_TRUE(Shows("; machine: VIC-20 (a BASIC line at $1001 and VIC and VIA registers)\n"));
    EXPECT_TRUE(Shows("; VIC Screen/border colour, reverse mode.\n"));
    EXPECT_EQ(Caption({"Options", "Machine", "Found from the File (VIC-20)"}), "&Found from the File (VIC-20)");
    EXPECT_TRUE(Checked({"Options", "Machine", "Found from the File (VIC-20)"}));
    // The comments' item names the machine whose registers they name.
    EXPECT_EQ(Caption({"Options", "Device Comments", "VIC-20"}), "&VIC-20");

    // Chosen: the C64's names and comments, and the header says so.
    Click({"Options", "Machine", "C64"});
    EXPECT_TRUE(Shows("; machine: C64 (chosen)\n"));
    EXPECT_FALSE(Shows("VIC Screen/border colour"));
    EXPECT_TRUE(Checked({"Options", "Machine", "C64"}));
    EXPECT_FALSE(Checked({"Options", "Machine", "Found from the File (VIC-20)"}));
    EXPECT_EQ(Caption({"Options", "Device Comments", "Commodore 64"}), "&Commodore 64");

    // Another machine is not run: Trace by Running says so and stays off.
    Click({"Options", "Machine", "PET"});
    EXPECT_TRUE(Shows("; machine: PET (chosen)\n"));
    responder.Press(mbOK);
    Click({"Options", "Trace by Running"});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Cannot Trace by Running!");
    EXPECT_NE(responder.messages[0].detail.find("the PET is not modelled"), std::string::npos);
    EXPECT_FALSE(Checked({"Options", "Trace by Running"}));

    // The Graphics panel draws a screen as large as the machine's: the PET's
    // 40 x 25, then, found again from the file, the VIC-20's 22 x 23.
    Click({"View", "Graphics"});
    GraphicsPanel& panel = Form1->Graphics1->Panel();
    panel.ModeBox()->setCurrentIndex(static_cast<int>(graphics::PictureMode::Screen));
    EXPECT_EQ(panel.Request().screenColumns, 40);
    Click({"Options", "Machine", "Found from the File (VIC-20)"});
    EXPECT_EQ(panel.Request().screenColumns, 22);
    EXPECT_EQ(panel.Request().screenRows, 23);

    // Another program is found from its own file again.
    responder.Choose(ExamplePath("demo.prg"));
    Click({"File", "Open..."});
    EXPECT_EQ(ViewText(), ListingOf(ExamplePath("demo.prg"), 1, 1, true));
    EXPECT_TRUE(Checked({"Options", "Machine", "Found from the File (C64)"}));
}

// A project keeps the machine chosen as its `machine` statement, and opening
// the project chooses it again; found from the file, it writes none.
TEST_F(MachineMenuTest, AProjectKeepsTheMachineChosen) {
    Start();
    responder.Choose(Write("vic.prg", kVicProgram));
    Click({"File", "Open..."});
    Click({"Options", "Machine", "PET"});
    const std::string project = dir.File("vic.korpel");
    responder.Choose(project);
    Click({"File", "Save Project As..."});
    EXPECT_NE(ReadAll(project).find("\nmachine pet\n"), std::string::npos) << ReadAll(project);

    Click({"Options", "Machine", "Found from the File (VIC-20)"});
    responder.Press(mbDiscard);  // the project changed: not saved
    responder.Choose(project);
    Click({"File", "Open..."});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Save changes to vic.korpel?");
    EXPECT_TRUE(Shows("; machine: PET (chosen)\n"));
    EXPECT_TRUE(Checked({"Options", "Machine", "PET"}));

    Click({"Options", "Machine", "Found from the File (VIC-20)"});
    Click({"File", "Save Project"});
    EXPECT_EQ(ReadAll(project).find("machine"), std::string::npos) << ReadAll(project);
}

// Each file of an image has its machine in the directory's dialog: found
// from the file at first, chosen there, and kept for it while the window
// is open.
TEST_F(MachineMenuTest, TheImageDialogGivesEachFileItsMachine) {
    const std::string vic = Write("vic.prg", kVicProgram);
    const std::string image = dir.File("disk.d64");
    const ToolRun made =
        MakeImage(image, {{vic, "vic", {}}, {ExamplePath("demo.prg"), "demo", {}}}, dir, {}, "MACHINES", "MA 2A");
    ASSERT_EQ(made.status, 0) << made.output;
    Start();
    responder.Choose(image);
    responder.Pick(1, 6);  // DEMO, as a PET's
    Click({"File", "Open..."});
    ASSERT_EQ(responder.listChoices.size(), 1u);
    const ListChoiceRequest& asked = responder.listChoices[0];
    EXPECT_EQ(asked.optionLabel, "&Machine:");
    EXPECT_EQ(asked.options, (std::vector<std::string>{"Found from the File", "C64", "VIC-20", "C128", "Plus/4", "C16",
                                                       "PET", "1541 drive"}));
    EXPECT_EQ(asked.rowOptions, (std::vector<int>{0, 0}));
    EXPECT_TRUE(Shows("; machine: PET (chosen)\n"));
    EXPECT_TRUE(Checked({"Options", "Machine", "PET"}));

    // Opened again: DEMO keeps the PET; VIC, found from its file, is a VIC-20's.
    responder.Choose(image);
    responder.Pick(0);
    Click({"File", "Open..."});
    ASSERT_EQ(responder.listChoices.size(), 2u);
    EXPECT_EQ(responder.listChoices[1].rowOptions, (std::vector<int>{0, 6}));
    EXPECT_TRUE(Shows("; machine: VIC-20 (a BASIC line at $1001 and VIC and VIA registers)\n"));
    EXPECT_TRUE(Checked({"Options", "Machine", "Found from the File (VIC-20)"}));
    responder.Choose(image);
    responder.Pick(1);
    Click({"File", "Open..."});
    EXPECT_TRUE(Shows("; machine: PET (chosen)\n"));
}

}  // namespace
}  // namespace korpel::test
