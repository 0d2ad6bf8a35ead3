#include <gtest/gtest.h>

#include "file_dialogs.h"
#include "scripted_responder.h"
#include "temp_dir.h"

namespace korpel::test {
namespace {

struct ExtCase {
    const char* name;
    std::string typed;
    std::string chosen;
};

void PrintTo(const ExtCase& c, std::ostream* os) { *os << c.name; }

class DefaultExt : public ::testing::TestWithParam<ExtCase> {};

TEST_P(DefaultExt, IsAddedOnlyToANameWithoutExtension) {
    EXPECT_EQ(WithDefaultExt(GetParam().typed, "txt"), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Names, DefaultExt,
                         ::testing::Values(ExtCase{"Bare", "/home/u/out", "/home/u/out.txt"},
                                           ExtCase{"HasOne", "/home/u/out.lst", "/home/u/out.lst"},
                                           ExtCase{"Double", "/home/u/Untitled.dis.txt", "/home/u/Untitled.dis.txt"},
                                           ExtCase{"DotInDirectoryOnly", "/home/u.v/out", "/home/u.v/out.txt"},
                                           ExtCase{"HiddenFile", "/home/u/.out", "/home/u/.out.txt"},
                                           ExtCase{"NoDirectory", "out", "out.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SaveDialog : public ::testing::Test {
protected:
    SaveDialog() : dialog(nullptr) {
        dialog.SetDefaultExt("txt");
        dialog.SetFileName("Untitled.dis.txt");
        dialog.SetFilter("Text Files (.txt)|*.txt");
        dialog.SetOptions(ofOverwritePrompt);
    }

    TempDir dir;
    ScriptedResponder responder;
    TSaveDialog dialog;
};

TEST_F(SaveDialog, ProposesItsNameAndThenTheLastOneChosen) {
    responder.Choose(dir.File("listing"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("listing.txt"));

    responder.Choose(std::nullopt);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("listing.txt"));

    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    ExpectFirstSaveDialog(responder.fileDialogs[0]);
    EXPECT_EQ(responder.fileDialogs[1].fileName, dir.File("listing.txt"));
    EXPECT_TRUE(responder.messages.empty());
}

TEST_F(SaveDialog, ReplacesAnExistingFileOnlyAfterAYes) {
    const std::string existing = dir.Write("old.txt", {'x'});
    responder.Choose(dir.File("old"));  // the extension comes from the dialog
    responder.Press(mbNo);
    responder.Choose(existing);
    responder.Press(mbYes);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);

    ASSERT_EQ(responder.messages.size(), 2u);
    const MessageRequest& asked = responder.messages[0];
    EXPECT_EQ(asked.text, "old.txt already exists.");
    EXPECT_EQ(asked.detail, "Do you want to replace it?");
    EXPECT_EQ(asked.type, mtWarning);
    EXPECT_EQ(asked.buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(asked.defaultButton, mbNo);
    EXPECT_EQ(asked.escapeButton, mbNo);
    // After the No the dialog comes back with the name reconsidered.
    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    EXPECT_EQ(responder.fileDialogs[1].fileName, existing);
}

TEST(OpenDialog, TakesANameOfAMissingFileAndAsksNothingAboutAnExistingOne) {
    TempDir dir;
    ScriptedResponder responder;
    TOpenDialog dialog(nullptr);
    responder.Choose(dir.File("missing.prg"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("missing.prg"));

    const std::string existing = dir.Write("demo.prg", {0x00, 0xC0});
    responder.Choose(existing);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);

    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    EXPECT_FALSE(responder.fileDialogs[0].save);
    EXPECT_EQ(responder.fileDialogs[0].fileName, "");
    EXPECT_EQ(responder.fileDialogs[0].filter, "");
    EXPECT_EQ(responder.fileDialogs[1].fileName, dir.File("missing.prg"));
    EXPECT_TRUE(responder.messages.empty());
}

}  // namespace
}  // namespace korpel::test

namespace korpel::test {
namespace {

TEST(FilterExt, IsThePlainPatternOfTheChosenType) {
    const std::string filter = "ACME source (*.asm)|*.asm|ca65 source (*.s)|*.s|Any|*|Two|*.a;*.b";
    EXPECT_EQ(FilterExt(filter, 1), "asm");
    EXPECT_EQ(FilterExt(filter, 2), "s");
    EXPECT_EQ(FilterExt(filter, 3), "");
    EXPECT_EQ(FilterExt(filter, 4), "");
    EXPECT_EQ(FilterExt(filter, 5), "");
    EXPECT_EQ(FilterExt("", 1), "");
}

// Without a default extension the chosen type gives it, also to the name
// checked for replacing, and the type is proposed again.
TEST(SaveDialogTypes, TheChosenTypeGivesTheExtensionAndComesBack) {
    TempDir dir;
    ScriptedResponder responder;
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("ACME source (*.asm)|*.asm|ca65 source (*.s)|*.s");
    dialog.SetOptions(ofOverwritePrompt);
    dir.Write("old.s", {'x'});
    responder.Choose(dir.File("old"), 2);
    responder.Press(mbYes);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), dir.File("old.s"));
    EXPECT_EQ(dialog.FilterIndex(), 2);

    responder.Choose(std::nullopt, 1);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex(), 2);  // a cancelled choice counts for nothing
    ASSERT_EQ(responder.fileDialogs.size(), 2u);
    EXPECT_EQ(responder.fileDialogs[0].filterIndex, 1);
    EXPECT_EQ(responder.fileDialogs[1].filterIndex, 2);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "old.s already exists.");
}

}  // namespace
}  // namespace korpel::test
