#include "listing/disassemble.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <filesystem>

#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "small_file_system.h"
#include "temp_dir.h"
#include "program/working_file.h"

namespace korpel {
namespace {

using test::TempDir;

class FakeView : public listing::ListingView {
public:
    void Clear() override { text.clear(), calls += "clear;"; }
    void LoadFromFile(const std::string& path) override {
        text = test::ReadAll(path);
        calls += "load " + path + ";";
    }
    std::string text = "previous text";
    std::string calls;
};

class DisassembleTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.FileName = "demo.prg";
        image.LoadAddress = 0xC000;
        image.Body = test::Bytes{0x8D, 0x20, 0xD0, 0x60};
        image.FileSize = 6;
        // The fallback goes where the test says.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        savedRuntimeDir = old ? old : "";
        hadRuntimeDir = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadRuntimeDir) ::setenv("XDG_RUNTIME_DIR", savedRuntimeDir.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }

    std::string Expected() const {
        program::StringSink sink;
        listing::WriteListing(image, {1, 1}, c64::LookupDeviceComment, sink);
        return sink.text;
    }

    bool Render(program::WorkingFile& file) {
        return listing::Disassemble(image, {1, 1}, c64::LookupDeviceComment, file, view,
                           [this](const program::Notice& n) { notices.push_back(n); });
    }

    program::ProgramImage image;
    TempDir programDir, runtime;
    FakeView view;
    std::vector<program::Notice> notices;
    std::string savedRuntimeDir;
    bool hadRuntimeDir = false;
};

TEST_F(DisassembleTest, WritesTheWorkingFileThenShowsIt) {
    const std::string path = programDir.File("tmp");
    program::WorkingFile file(path);
    EXPECT_FALSE(file.Written());
    ASSERT_TRUE(Render(file));
    EXPECT_TRUE(file.Written());
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(test::ReadAll(path), Expected());
    EXPECT_EQ(view.calls, "clear;load " + path + ";");
    EXPECT_EQ(view.text, Expected());
    EXPECT_TRUE(notices.empty());

    // A second rendering rewrites the file from scratch.
    image.Body = test::Bytes{0xEA};
    image.FileSize = 3;
    ASSERT_TRUE(Render(file));
    EXPECT_EQ(test::ReadAll(path), Expected());
}

TEST_F(DisassembleTest, MovesToAPrivateFileWhereTheDirectoryIsNotWritable) {
    program::WorkingFile file(programDir.File("no-such-dir/tmp"));
    ASSERT_TRUE(Render(file));
    EXPECT_TRUE(notices.empty());
    const std::filesystem::path moved = file.Path();
    EXPECT_EQ(moved.parent_path(), runtime.Path());
    EXPECT_EQ(moved.filename().string().rfind("korpel-listing-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(moved).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(view.text, Expected());

    // It stays there, rewritten in place.
    ASSERT_TRUE(Render(file));
    EXPECT_EQ(file.Path(), moved.string());

    // A link put in its place is never followed: a new private file is made.
    const std::string victim = runtime.File("victim");
    std::ofstream(victim) << "keep me";
    std::filesystem::remove(moved);
    std::filesystem::create_symlink(victim, moved);
    ASSERT_TRUE(Render(file));
    EXPECT_NE(file.Path(), moved.string());
    EXPECT_EQ(test::ReadAll(victim), "keep me");
    EXPECT_EQ(test::ReadAll(file.Path()), Expected());
}

TEST_F(DisassembleTest, AnIncompleteWriteIsReportedAndNotShown) {
    // A file-size limit of a few bytes fails the write as a full disk would;
    // the working file never goes to an existing path such as /dev/full.
    program::WorkingFile file(programDir.File("tmp"));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool rendered = Render(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(rendered);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Failed to Write the Listing!");
    EXPECT_NE(notices[0].detail.find(programDir.File("tmp")), std::string::npos);
    EXPECT_NE(notices[0].detail.find("File too large"), std::string::npos) << notices[0].detail;
    EXPECT_EQ(view.calls, "");
    EXPECT_EQ(view.text, "previous text");
}

// The working file on a disk that fills: the failure is reported as soon as
// a write fails, and nothing is shown.
TEST_F(DisassembleTest, AFullDiskIsReportedAndNotShown) {
    test::SmallFileSystem small(programDir.File("small"));
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    image.Body = test::RandomBytes(1 << 20);
    program::WorkingFile file(small.File("tmp"));
    EXPECT_FALSE(Render(file));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Failed to Write the Listing!");
    EXPECT_NE(notices[0].detail.find("No space left on device"), std::string::npos) << notices[0].detail;
    EXPECT_EQ(view.text, "previous text");
}

// The view is never handed more than it can hold, and a cancelled rendering
// leaves it as it was; neither leaves part of a listing in the working file.
TEST_F(DisassembleTest, ALimitOrACancelStopsTheListingShortOfTheView) {
    image.Body = test::RandomBytes(1 << 20);
    const std::string whole = Expected();
    const std::string path = programDir.File("tmp");
    program::WorkingFile file(path);
    const auto render = [&](const listing::RenderControl& control) {
        return listing::Disassemble(image, {1, 1}, c64::LookupDeviceComment, file, view,
                           [this](const program::Notice& n) { notices.push_back(n); }, control);
    };

    listing::RenderControl exact;
    exact.viewLimit = whole.size();
    EXPECT_EQ(render(exact), listing::RenderOutcome::Shown);
    EXPECT_EQ(view.text, whole);

    // Just over, and far over: the writer stops within a block of the limit.
    for (std::uint64_t limit : {std::uint64_t{whole.size() - 1}, std::uint64_t{1000}}) {
        SCOPED_TRACE(limit);
        view.text = "previous text";
        notices.clear();
        listing::RenderControl small;
        small.viewLimit = limit;
        EXPECT_EQ(render(small), listing::RenderOutcome::TooLarge);
        EXPECT_EQ(view.text, "");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, "The Listing Is Too Large to Show!");
        EXPECT_NE(notices[0].detail.find("demo.prg"), std::string::npos);
        EXPECT_NE(notices[0].detail.find("korpel-list"), std::string::npos);
        EXPECT_NE(notices[0].detail.find(std::to_string(limit)), std::string::npos);
        EXPECT_EQ(test::ReadAll(path), "");
    }

    notices.clear();
    view.text = "previous text";
    view.calls.clear();
    int asked = 0;
    listing::RenderControl cancel;
    cancel.proceed = [&](double) { return ++asked < 2; };
    EXPECT_EQ(render(cancel), listing::RenderOutcome::Cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view.text, "previous text");
    EXPECT_EQ(view.calls, "");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(test::ReadAll(path), "");
}

}  // namespace
}  // namespace korpel
