// SID tunes, cartridges, snapshots and raw binaries in the main window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "format_files.h"
#include "opening/open_name.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kOpen{"File", "Open..."};
const std::vector<std::string> kOpenRaw{"File", "Open Raw Binary..."};
const std::vector<std::string> kReload{"File", "Reload"};

class FormatOpening : public MainWindowTest {
protected:
    // The listing the engine makes for the user-given `name`, as the
    // window lists it at first.
    static std::string EngineListing(const std::string& name) {
        korpel::program::ProgramImage image;
        program::Notice failure;
        EXPECT_TRUE(opening::OpenNamedFile(image, name, failure, {})) << failure.detail;
        program::StringSink sink;
        listing::WriteListing(image, {1, 1}, korpel::c64::CommentSource(korpel::c64::LookupDeviceComment), sink);
        return sink.text;
    }
    static Bytes Bank(std::uint8_t fill) { return Bytes(0x2000, fill); }
    std::string StatusText() const { return Form1->StatusBar1->SimpleText(); }
};

TEST_F(FormatOpening, ACartridgeOfSeveralBanksAsksForTheBank) {
    CrtFields f;
    f.type = 5;
    const std::string cart = Write("game.crt", CrtBytes(f, {{0, 0x8000, 0, Bank(0xEA)}, {1, 0x8000, 0, Bank(0x60)},
                                                           {1, 0xA000, 0, Bank(0xE8)}}));
    Start();
    responder.Choose(cart);
    responder.Pick(1);
    Click(kOpen);
    ASSERT_EQ(responder.listChoices.size(), 1u);
    const ListChoiceRequest& asked = responder.listChoices[0];
    EXPECT_EQ(asked.caption, "Open from game.crt");
    EXPECT_EQ(asked.heading, "\"KORPEL TEST\", hardware type 5 (Ocean type 1)");
    EXPECT_EQ(asked.rows, (std::vector<std::string>{"Bank 0    $8000-$9FFF", "Bank 1    $8000-$9FFF, $A000-$BFFF"}));
    EXPECT_EQ(asked.footing, "2 banks");
    EXPECT_TRUE(asked.fixedPitch);
    EXPECT_EQ(ViewText(), EngineListing(cart + ":1"));
    EXPECT_EQ(StatusText(), cart + ":1");
    EXPECT_TRUE(responder.messages.empty());

    // Reload comes back to the same bank without asking again.
    Click(kReload);
    EXPECT_EQ(responder.listChoices.size(), 1u);
    EXPECT_EQ(ViewText(), EngineListing(cart + ":1"));

    // Cancelled: the bank listed stays.
    responder.Choose(cart);
    responder.Pick(std::nullopt);
    Click(kOpen);
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, cart + ":1");
}

TEST_F(FormatOpening, TunesAndSnapshotsOpenAsTheyAreAndBrokenOnesSayWhy) {
    SidFields f;
    const std::string tune = Write("tune.sid", SidTuneBytes(f, Bytes(0x20, 0x60)));
    const std::string state = Write("state.vsf", VsfBytes({}, Bytes(0x10000, 0xEA)));
    Start({tune});
    EXPECT_EQ(ViewText(), EngineListing(tune));
    EXPECT_NE(ViewText().find("; Name: Test Tune\n"), std::string::npos);
    responder.Choose(state);
    Click(kOpen);
    EXPECT_EQ(ViewText(), EngineListing(state));
    EXPECT_TRUE(responder.messages.empty());

    f.version = 9;
    const std::string broken = Write("broken.sid", SidTuneBytes(f, Bytes(0x20, 0x60)));
    responder.Choose(broken);
    responder.Press(mbOK);
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Damaged File!");
    EXPECT_EQ(responder.messages[0].detail, broken + ": its PSID version 9 is none of 1-4");
    EXPECT_EQ(ViewText(), EngineListing(state));  // kept
}

TEST_F(FormatOpening, OpenRawBinaryAsksForTheAddress) {
    const std::string rom = Write("rom.bin", Bytes{0xA9, 0x01, 0x60});
    Start();
    responder.Choose(rom);
    responder.Enter("$E000");
    Click(kOpenRaw);
    ASSERT_EQ(responder.inputs.size(), 1u);
    EXPECT_EQ(responder.inputs[0].caption, "Open Raw Binary");
    EXPECT_EQ(ViewText(), "\n; Disassembly of " + rom + "@$E000\n\n*=$E000\n\n\nE000  A9 01          LDA #$01       \n"
                          "E002  60             RTS            \n\n");
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, rom + "@$E000");
    Click(kReload);
    EXPECT_EQ(Form1->Session.ProgramImage.LoadAddress, 0xE000);

    responder.Choose(rom);
    responder.Enter("zz");
    responder.Press(mbOK);
    Click(kOpenRaw);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Invalid Address!");
    EXPECT_EQ(Form1->Session.ProgramImage.LoadAddress, 0xE000);
}

TEST_F(FormatOpening, AProjectsAlsoFilesJoinTheProgramAndStayOnReloadAndSave) {
    Write("main.prg", Bytes{0x00, 0x10, 0x20, 0x00, 0x11, 0x60});  // JSR $1100, RTS at $1000
    Write("part.prg", Bytes{0x00, 0x11, 0xEE, 0x20, 0xD0, 0x60});  // INC $D020, RTS at $1100
    const std::string project = Write("game.korpel", {});
    std::ofstream(project) << "korpel-project 1\nprogram main.prg\nalso part.prg\n";
    Start({project});
    EXPECT_TRUE(responder.messages.empty());
    EXPECT_NE(ViewText().find("; File: " + dir.File("part.prg") + " at $1100-$1103\n"), std::string::npos)
        << ViewText();
    EXPECT_NE(ViewText().find("INC VIC_BORDER"), std::string::npos) << ViewText();
    Click(kReload);
    EXPECT_NE(ViewText().find("INC VIC_BORDER"), std::string::npos);

    // Saved elsewhere, the project names its files from there.
    std::filesystem::create_directory(dir.Path() / "saved");
    responder.Choose(dir.File("saved/game.korpel"));
    Click({"File", "Save Project As..."});
    const std::string text = ReadAll(dir.File("saved/game.korpel"));
    EXPECT_NE(text.find("program " + dir.File("main.prg") + "\nalso " + dir.File("part.prg") + "\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace korpel::test
