// File > Open... and File > Save As...
#include <gtest/gtest.h>

#include <fstream>

#include "main_window_fixture.h"
#include "small_file_system.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kOpen{"File", "Open..."};
const std::vector<std::string> kSaveAs{"File", "Save As..."};

// "\n" line breaks as the view holds them, CR LF as Save As writes them.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    if (!text.empty() && text.back() != '\n') out += "\r\n";
    return out;
}

using OpenCommand = MainWindowTest;

TEST_F(OpenCommand, LoadsAndListsTheChosenFileAndProposesItNextTime) {
    Start();
    const std::string demo = Write("demo.prg", kDemo);
    const std::string other = Write("other.prg", kOther);
    responder.Choose(demo);
    Click(kOpen);
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
    EXPECT_TRUE(Form1->SaveAs1->Enabled());

    responder.Choose(other);
    Click(kOpen);
    EXPECT_EQ(ViewText(), ListingOf(other, 1, 1, true));
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, other);

    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    EXPECT_FALSE(responder.fileDialogs[0].save);
    EXPECT_EQ(responder.fileDialogs[0].fileName, "");
    // Every file as before, the disk and tape images, the tunes, cartridges
    // and snapshots, or projects.
    EXPECT_EQ(responder.fileDialogs[0].filter,
              "All Files|*|C64 disk and tape images|*.p[0-9][0-9];*.s[0-9][0-9];*.u[0-9][0-9];*.r[0-9][0-9];"
              "*.d[0-9][0-9];*.t64;*.d64;*.d71;*.d81|SID tunes, cartridges, snapshots|*.sid;*.crt;*.vsf"
              "|Korpel projects (*.korpel)|*.korpel");
    EXPECT_EQ(responder.fileDialogs[1].fileName, demo);
}

TEST_F(OpenCommand, CancelledChangesNothing) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    Type("my notes\n");
    responder.Choose(std::nullopt);
    Click(kOpen);
    EXPECT_EQ(ViewText(), "my notes\n");
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, demo);
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(OpenCommand, AMissingFirstFileLeavesTheBannerAndSaveAsDisabled) {
    Start();
    const std::string missing = dir.File("missing.prg");
    responder.Choose(missing);
    responder.Press(mbOK);
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Failed to Open!");
    EXPECT_EQ(responder.messages[0].caption, "File Error");
    EXPECT_NE(responder.messages[0].detail.find(missing), std::string::npos);
    EXPECT_EQ(ViewText(), kBanner);
    EXPECT_FALSE(Form1->SaveAs1->Enabled());
    EXPECT_FALSE(Form1->Session.ProgramImage.IsLoaded());
}

TEST_F(OpenCommand, AMissingFileAfterAGoodOneRendersTheEarlierProgramAgain) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    Click({"Options", "Show Raw Bytes"});
    Type("typed into the view\n");
    responder.Choose(dir.File("missing.prg"));
    responder.Press(mbOK);
    Click(kOpen);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Failed to Open!");
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 0, true));
    EXPECT_EQ(Form1->Session.ProgramImage.FileName, demo);
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
}

using SaveAsCommand = MainWindowTest;

TEST_F(SaveAsCommand, WritesTheViewsTextWithTheProposedNameAndTheDefaultExtension) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    responder.Choose(dir.File("listing"));
    Click(kSaveAs);
    EXPECT_EQ(ReadAll(dir.File("listing.txt")), WithCrLf(ListingOf(demo, 1, 1, true)));

    // What the user typed is saved, not a fresh rendering; the dialog now
    // proposes the last name, and replacing it takes a Yes.
    Type("edited\nlisting");
    responder.Choose(dir.File("listing.txt"));
    responder.Press(mbYes);
    Click(kSaveAs);
    EXPECT_EQ(ReadAll(dir.File("listing.txt")), "edited\r\nlisting\r\n");

    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    ExpectFirstSaveDialog(responder.fileDialogs[0]);
    EXPECT_EQ(responder.fileDialogs[1].fileName, dir.File("listing.txt"));
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "listing.txt already exists.");
}

TEST_F(SaveAsCommand, CancelledWritesNothing) {
    Start({Write("demo.prg", kDemo)});
    responder.Choose(std::nullopt);
    Click(kSaveAs);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Untitled.dis.txt")));
    EXPECT_TRUE(responder.messages.empty());
}

// Save As onto a file on a disk that fills: the error is shown, and the old
// file is as it was.
TEST_F(SaveAsCommand, AFullDiskLeavesTheFileReplacedWhole) {
    SmallFileSystem small(dir.File("small"));
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const std::string old = small.File("old.txt");
    const std::string before(200000, 'o');
    std::ofstream(old) << before;
    small.Fill();

    Bytes nops = {0x00, 0xC0};
    nops.resize(2 + 20000, 0xEA);
    Start({Write("nops.prg", nops)});
    responder.Choose(old);
    responder.Press(mbYes);  // replace it
    responder.Press(mbOK);   // the error
    Click(kSaveAs);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[1].text, "Cannot write file " + old);
    EXPECT_NE(responder.messages[1].detail.find("left as it was"), std::string::npos);
    EXPECT_EQ(ReadAll(old), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("small")),
                            std::filesystem::directory_iterator()),
              2);  // the old file and the filler: no temporary left
}

// The failure is shown as the application shows every error, and the
// program goes on as it was.
TEST_F(SaveAsCommand, AFileThatCannotBeCreatedIsReportedAndTheProgramGoesOn) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    const std::string before = ViewText();
    const std::string unreachable = dir.File("no/such/dir/out.txt");
    responder.Choose(unreachable);
    responder.Press(mbOK);
    Click(kSaveAs);
    ASSERT_EQ(responder.messages.size(), 1u);
    const MessageRequest& shown = responder.messages[0];
    EXPECT_EQ(shown.text, "Cannot create file " + unreachable);
    EXPECT_EQ(shown.detail, "No such file or directory");
    EXPECT_EQ(shown.caption, "Korpel");
    EXPECT_EQ(shown.type, mtError);
    EXPECT_EQ(ViewText(), before);
    EXPECT_TRUE(Form1->Session.ProgramImage.IsLoaded());
    EXPECT_TRUE(Form1->ShowAddresses1->Checked());

    responder.Choose(dir.File("out.txt"));
    Click(kSaveAs);
    EXPECT_EQ(ReadAll(dir.File("out.txt")), WithCrLf(before));
}

}  // namespace
}  // namespace korpel::test
