// File > Export Source...: the dialog's file type picks the dialect, the
// file holds what korpel-list --syntax prints, a failure is reported as
// Save As reports one and leaves no partial file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "korpel_list_run.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

const std::vector<std::string> kOpen{"File", "Open..."};
const std::vector<std::string> kExport{"File", "Export Source..."};

// What korpel-list --syntax prints for `program` with `args`.
std::string KorpelListSource(const TempDir& dir, const std::string& args, const std::string& program) {
    std::vector<std::string> words = Words(args);
    words.push_back(program);
    const Outcome run = KorpelList(words, dir.Path());
    EXPECT_EQ(run.status, 0) << args << " " << program << ": " << run.err;
    return run.out;
}

using ExportCommand = MainWindowTest;

TEST_F(ExportCommand, EnabledOnceAProgramIsLoaded) {
    Start();
    EXPECT_FALSE(Form1->ExportSource1->Enabled());
    responder.Choose(Write("demo.prg", kDemo));
    Click(kOpen);
    EXPECT_TRUE(Form1->ExportSource1->Enabled());
}

TEST_F(ExportCommand, EachFileTypeWritesWhatKorpelListWritesAndIsProposedAgain) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    const struct {
        int type;
        const char* name;  // as typed
        const char* file;  // as written
        const char* syntax;
    } cases[] = {
        {1, "a", "a.asm", "acme"}, {2, "b", "b.asm", "64tass"}, {3, "c", "c.s", "ca65"}, {4, "d.src", "d.src", "dasm"},
        {5, "k", "k.asm", "kickass"}};
    for (const auto& c : cases) {
        responder.Choose(dir.File(c.name), c.type);
        Click(kExport);
        EXPECT_EQ(ReadAll(dir.File(c.file)), KorpelListSource(dir, std::string("--syntax ") + c.syntax, demo)) << c.syntax;
    }
    // With the undocumented opcodes decoded, as --cpu 6510; the analysis runs
    // whether the view shows it or not.
    Click({"Options", "Undocumented Opcodes"});
    responder.Choose(dir.File("e.s"), 3);
    Click(kExport);
    EXPECT_EQ(ReadAll(dir.File("e.s")), KorpelListSource(dir, "--syntax ca65 --cpu 6510", demo));

    ASSERT_EQ(responder.fileDialogs.size(), 6u);
    const FileDialogRequest& first = responder.fileDialogs[0];
    EXPECT_TRUE(first.save);
    EXPECT_EQ(first.filter, "ACME source (*.asm)|*.asm|64tass source (*.asm)|*.asm|ca65 source (*.s)|*.s|"
                            "dasm source (*.asm)|*.asm|Kick Assembler source (*.asm)|*.asm");
    EXPECT_EQ(first.fileName, dir.File("demo"));
    EXPECT_EQ(first.filterIndex, 1);
    // Each time the last name and type come back.
    EXPECT_EQ(responder.fileDialogs[2].fileName, dir.File("b.asm"));
    EXPECT_EQ(responder.fileDialogs[2].filterIndex, 2);
    EXPECT_EQ(responder.fileDialogs[4].filterIndex, 4);
    EXPECT_TRUE(responder.messages.empty());
}

// The dialog's Verify check box: the source written is assembled with its
// first line's command, as korpel-list --verify does, and a box says how
// that went; the box's state is proposed again.
TEST_F(ExportCommand, VerifyAssemblesTheSourceAndSaysWhetherItGivesTheProgramBack) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) missing";
    Start({Write("demo.prg", kDemo)});
    responder.Choose(dir.File("v.asm"), 1);
    responder.Check(true);
    responder.Press(mbOK);
    Click(kExport);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "verified: ACME reassembles the source to the program's 16 bytes");
    EXPECT_EQ(responder.messages[0].caption, "Export Source");

    // Not installed: said so, never taken for success.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.File("config").c_str(), 1);
    responder.Choose(dir.File("v.asm"), 1);
    responder.Press(mbYes);  // replace it
    responder.Press(mbOK);
    Click(kExport);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(responder.messages.size(), 3u);
    EXPECT_EQ(responder.messages[2].text, "not verified: ACME is not installed (acme is not on the PATH)");

    // Left off, the export says nothing.
    responder.Choose(dir.File("w.asm"), 1);
    responder.Check(false);
    Click(kExport);
    EXPECT_EQ(responder.messages.size(), 3u);
    ASSERT_EQ(responder.fileDialogs.size(), 3u);
    EXPECT_EQ(responder.fileDialogs[0].checkBox, "Verify with the installed assembler");
    EXPECT_FALSE(responder.fileDialogs[0].checked);
    EXPECT_TRUE(responder.fileDialogs[1].checked);
    EXPECT_TRUE(responder.fileDialogs[2].checked);
    EXPECT_EQ(ReadAll(dir.File("w.asm")), ReadAll(dir.File("v.asm")));
}

TEST_F(ExportCommand, AFileThatCannotBeCreatedIsReportedAsSaveAsReportsIt) {
    Start({Write("demo.prg", kDemo)});
    const std::string unreachable = dir.File("no/such/dir/out.asm");
    responder.Choose(unreachable);
    responder.Press(mbOK);
    Click(kExport);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Cannot create file " + unreachable);
    EXPECT_EQ(responder.messages[0].detail, "No such file or directory");
    EXPECT_EQ(responder.messages[0].type, mtError);
}

// ACME cannot make an empty program; the file in the way stays as it was and
// nothing is left beside it.
TEST_F(ExportCommand, ADialectThatCannotBeExactIsReportedAndTouchesNothing) {
    Start({Write("empty.prg", {0x01, 0x08})});
    std::ofstream(dir.File("kept.asm")) << "old\n";
    responder.Choose(dir.File("kept.asm"), 1);
    responder.Press(mbYes);  // replace it
    responder.Press(mbOK);
    Click(kExport);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[1].text, "Cannot write " + dir.File("empty.prg") + " as ACME source");
    EXPECT_EQ(responder.messages[1].detail, "ACME cannot write a program file of a load address alone (the body is empty)");
    EXPECT_EQ(ReadAll(dir.File("kept.asm")), "old\n");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // The program's folder, the user's settings, the program and the file kept.
    EXPECT_EQ(files, (std::vector<std::string>{"bin", "config", "empty.prg", "kept.asm"}));

    responder.Choose(dir.File("kept.asm"), 4);
    responder.Press(mbYes);
    Click(kExport);
    EXPECT_EQ(ReadAll(dir.File("kept.asm")), KorpelListSource(dir, "--syntax dasm", dir.File("empty.prg")));
}

}  // namespace
}  // namespace korpel::test
