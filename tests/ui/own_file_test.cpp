// Save As and Export Source never write over the file the program was read
// from, nor the image that holds it, however the name reaches it.

#include <gtest/gtest.h>

#include <filesystem>

#include "disk_images.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

namespace fs = std::filesystem;

using OwnFile = MainWindowTest;

TEST_F(OwnFile, SaveAsAndExportRefuseTheProgramAndItsImageUnderAnyName) {
    const std::string demo = Write("demo.prg", kDemo);
    const std::string image = dir.File("disk.d64");
    const ToolRun made = MakeImage(image, {{ExamplePath("demo.prg"), "demo", {}}}, dir);
    ASSERT_EQ(made.status, 0) << made.output;
    fs::create_symlink("demo.prg", dir.File("link.prg"));
    fs::create_hard_link(demo, dir.File("hard.prg"));
    fs::create_symlink(image, dir.File("link.d64"));
    const std::string imageBytes = ReadAll(image);

    const struct {
        const char* opened;
        const std::string& original;
        std::vector<std::string> names;
    } cases[] = {
        {"demo.prg", demo, {demo, dir.File("link.prg"), dir.File("hard.prg"), dir.File("bin/../demo.prg")}},
        {"disk.d64", image, {image, dir.File("link.d64")}},
    };
    for (const auto& c : cases) {
        Start({dir.File(c.opened)});
        ASSERT_TRUE(Form1->Session.ProgramImage.IsLoaded()) << c.opened;
        const std::string before = ReadAll(c.original);
        for (const std::string& name : c.names) {
            for (const std::vector<std::string>& command :
                 {std::vector<std::string>{"File", "Save As..."}, std::vector<std::string>{"File", "Export Source..."}}) {
                SCOPED_TRACE(name + " by " + command[1]);
                responder.messages.clear();
                responder.Choose(name, 1);
                responder.Press(mbYes);  // replace it, says the dialog's question
                responder.Press(mbOK);
                Click(command);
                ASSERT_EQ(responder.messages.size(), 2u);
                EXPECT_EQ(responder.messages[1].text, "Cannot Save Over the Program!");
                EXPECT_EQ(responder.messages[1].caption, "File Error");
                EXPECT_EQ(responder.messages[1].detail,
                          name + ": the program " + Form1->Session.ProgramImage.FileName +
                              " was read from this file, and saving here would destroy it; choose another name");
                EXPECT_EQ(ReadAll(c.original), before);
            }
        }
        app.reset();
        ResetUnitState();
    }
    EXPECT_EQ(ReadAll(image), imageBytes);
    // Only what the test made: no temporary is left beside anything.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path())) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".tool-output", "bin", "config", "demo.prg", "disk.d64", "hard.prg",
                                               "link.d64", "link.prg"}));

    // Another file is saved as ever.
    responder.messages.clear();
    Start({demo});
    responder.Choose(dir.File("listing.txt"));
    Click({"File", "Save As..."});
    EXPECT_TRUE(fs::exists(dir.File("listing.txt")));
    EXPECT_TRUE(responder.messages.empty());
}

}  // namespace
}  // namespace korpel::test
