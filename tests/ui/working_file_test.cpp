// An installed program's directory is not the user's to write: the listing
// then goes through a private file of the user's own, removed at close.
#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace korpel::test {
namespace {

class WorkingFileFallback : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    // The program as if installed where no working file can be created.
    void StartInstalled(const std::vector<std::string>& args) {
        std::vector<std::string> params{"korpel"};
        params.insert(params.end(), args.begin(), args.end());
        app = std::make_unique<TApplication>(params, dir.File("unwritable/bin/korpel"));
        Application->SetTitle("Korpel");
        Application->CreateForm(Form1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(WorkingFileFallback, UsesAPrivateFileInTheRuntimeDirectoryAndRemovesItAtClose) {
    std::filesystem::create_directory(dir.Path() / "run");
    ::setenv("XDG_RUNTIME_DIR", dir.File("run").c_str(), 1);
    const std::string demo = Write("demo.prg", kDemo);
    StartInstalled({demo});

    EXPECT_TRUE(responder.messages.empty());
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
    ASSERT_TRUE(Form1->Session.ListingFile.has_value());
    const std::string path = Form1->Session.ListingFile->Path();
    EXPECT_EQ(path.rfind(dir.File("run") + "/korpel-listing-", 0), 0u) << path;
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "readable by others";

    // Renderings after the first go through the same file.
    Click({"Options", "Show Addresses"});
    EXPECT_EQ(Form1->Session.ListingFile->Path(), path);
    EXPECT_EQ(ReadAll(path), ViewText());

    responder.Press(mbOK);
    Click({"File", "Exit"});
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WorkingFileFallback, WhenNoFileCanBeCreatedAnywhereSaysWhereAndWhyAndKeepsTheView) {
    // /proc is a directory in which nothing can be created, so neither the
    // runtime directory nor the temporary one takes a file.
    ::setenv("XDG_RUNTIME_DIR", "/proc", 1);
    ::setenv("TMPDIR", "/proc/self", 1);
    const std::string demo = Write("demo.prg", kDemo);
    responder.Press(mbOK);
    StartInstalled({demo});
    ASSERT_EQ(responder.messages.size(), 1u);
    const MessageRequest& shown = responder.messages[0];
    EXPECT_EQ(shown.text, "Failed to Write the Listing!");
    EXPECT_NE(shown.detail.find(dir.File("unwritable/bin/tmp")), std::string::npos) << shown.detail;
    EXPECT_NE(shown.detail.find("/proc/korpel-listing-"), std::string::npos) << shown.detail;
    EXPECT_NE(shown.detail.find("/proc/self/korpel-listing-"), std::string::npos) << shown.detail;
    EXPECT_EQ(ViewText(), kBanner);
    // The program is loaded all the same; saving the view still works.
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
}

}  // namespace
}  // namespace korpel::test
