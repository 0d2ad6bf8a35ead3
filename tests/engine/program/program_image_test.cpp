#include "program/program_image.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "program/program_file.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::TempDir;

struct Recorder {
    std::vector<program::Notice> notices;
    program::ShowNotice Show() {
        return [this](const program::Notice& n) { notices.push_back(n); };
    }
};

TEST(LoadProgram, ReadsLoadAddressAndBody) {
    const struct {
        Bytes file;
        int loadAddress;
        Bytes body;
    } cases[] = {
        {{0x01, 0x08, 0xA9, 0x00, 0x60}, 0x0801, {0xA9, 0x00, 0x60}},
        {{0x00, 0xC0}, 0xC000, {}},
        {{0xFF, 0xFF, 0xEA}, 0xFFFF, {0xEA}},
        {{0x00, 0x00, 0x00}, 0x0000, {0x00}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("p.prg", c.file);
        program::ProgramImage image;
        Recorder shown;
        ASSERT_TRUE(program::LoadProgram(image, path, shown.Show()));
        EXPECT_TRUE(shown.notices.empty());
        EXPECT_TRUE(image.IsLoaded());
        EXPECT_EQ(image.FileName, path);
        EXPECT_EQ(image.FileSize, static_cast<std::int64_t>(c.file.size()));
        EXPECT_EQ(image.LoadAddress, c.loadAddress);
        EXPECT_EQ(*image.Body, c.body);
    }
}

TEST(LoadProgram, ReplacesTheWholeImageAndHoldsLargeBodiesAndLongNames) {
    TempDir dir;
    const Bytes large = test::RandomBytes(70000);
    Bytes longFile = {0x00, 0x10};
    longFile.insert(longFile.end(), large.begin(), large.end());
    // A name well past 255 characters.
    std::string nested = dir.Path().string();
    for (int i = 0; i < 6; ++i) {
        nested += "/" + std::string(60, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(nested.c_str(), 0700), 0);
    }
    const std::string longName = nested + "/program with blanks.prg";
    ASSERT_GT(longName.size(), 360u);
    std::ofstream(longName, std::ios::binary)
        .write(reinterpret_cast<const char*>(longFile.data()), static_cast<std::streamsize>(longFile.size()));

    program::ProgramImage image;
    ASSERT_TRUE(program::LoadProgram(image, longName, {}));
    EXPECT_EQ(image.FileName, longName);
    EXPECT_EQ(*image.Body, large);

    const std::string shortName = dir.Write("short.prg", {0x01, 0x08, 0x60});
    ASSERT_TRUE(program::LoadProgram(image, shortName, {}));
    EXPECT_EQ(image.FileName, shortName);
    EXPECT_EQ(image.FileSize, 3);
    EXPECT_EQ(image.LoadAddress, 0x0801);
    EXPECT_EQ(*image.Body, Bytes{0x60});
}

// Every refused file leaves a loaded program exactly as it was and says
// which file and why.
TEST(LoadProgram, RefusesWhatIsNoProgramFileAndKeepsTheLoadedOne) {
    TempDir dir;
    const std::string good = dir.Write("good.prg", {0x00, 0xC0, 0xA9, 0x01});
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string text;
        std::string reason;
    } cases[] = {
        {dir.File("missing.prg"), "Failed to Open!", "No such file or directory"},
        {"", "Failed to Open!", "the file name is empty"},
        {dir.Path().string(), "Failed to Open!", "directory"},
        {fifo, "Failed to Open!", "not a regular file"},
        {"/dev/zero", "Failed to Open!", "not a regular file"},
        {dir.Write("empty.prg", {}), "No Load Address!", "0 bytes"},
        {dir.Write("one.prg", {0x01}), "No Load Address!", "1 byte,"},
    };
    for (const auto& c : cases) {
        program::ProgramImage image;
        ASSERT_TRUE(program::LoadProgram(image, good, {}));
        Recorder shown;
        EXPECT_FALSE(program::LoadProgram(image, c.path, shown.Show())) << c.path;
        ASSERT_EQ(shown.notices.size(), 1u) << c.path;
        const program::Notice& n = shown.notices[0];
        EXPECT_EQ(n.text, c.text);
        EXPECT_EQ(n.caption, "File Error");
        if (!c.path.empty()) {
            EXPECT_NE(n.detail.find(c.path), std::string::npos) << n.detail;
        }
        EXPECT_NE(n.detail.find(c.reason), std::string::npos) << n.detail;
        // One style: "file: reason", the reason in the system's words or in
        // ours, lower case, without a full stop.
        const std::string reason = c.path.empty() ? n.detail : n.detail.substr(c.path.size() + 2);
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(reason[0])) || reason == std::strerror(ENOENT)) << reason;
        EXPECT_NE(reason.back(), '.') << reason;
        EXPECT_EQ(image.FileName, good);
        EXPECT_EQ(image.FileSize, 4);
        EXPECT_EQ(image.LoadAddress, 0xC000);
        EXPECT_EQ(*image.Body, (Bytes{0xA9, 0x01}));
    }

    // Nothing was loaded before: a refused file leaves the image unloaded.
    program::ProgramImage fresh;
    EXPECT_FALSE(program::LoadProgram(fresh, dir.File("missing.prg"), {}));
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_EQ(fresh.FileSize, 0);
    EXPECT_TRUE(fresh.FileName.empty());
}

TEST(LoadProgram, ReportsABodyTooLargeForMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer aborts on an impossible allocation instead of failing it";
#endif
    TempDir dir;
    const std::string good = dir.Write("good.prg", {0x00, 0xC0, 0x60});
    const std::string huge = dir.Write("huge.prg", {0x01, 0x08});
    if (::truncate(huge.c_str(), std::int64_t{8} << 40) != 0) GTEST_SKIP() << "no sparse 8 TiB file here";

    program::ProgramImage image;
    ASSERT_TRUE(program::LoadProgram(image, good, {}));
    Recorder shown;
    EXPECT_FALSE(program::LoadProgram(image, huge, shown.Show()));
    ASSERT_EQ(shown.notices.size(), 1u);
    EXPECT_EQ(shown.notices[0].text, "Out of Memory!");
    EXPECT_NE(shown.notices[0].detail.find(huge), std::string::npos);
    EXPECT_NE(shown.notices[0].detail.find("8796093022206 bytes"), std::string::npos) << shown.notices[0].detail;
    EXPECT_NE(shown.notices[0].detail.back(), '.');
    EXPECT_EQ(image.FileName, good);
    EXPECT_EQ(*image.Body, Bytes{0x60});
}

TEST(ProgramFile, AFileThatShrinksWhileBeingReadFails) {
    TempDir dir;
    const std::string path = dir.Write("p.prg", test::RandomBytes(1000));
    program::Notice failure;
    std::optional<program::ProgramFile> file = program::ProgramFile::Open(path, failure);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->BodyLength(), 998);
    ASSERT_EQ(::truncate(path.c_str(), 500), 0);
    std::uint8_t buffer[2000];
    EXPECT_FALSE(file->ReadBody(buffer, sizeof buffer, failure));
    EXPECT_EQ(failure.text, "Failed to Read!");
    EXPECT_NE(failure.detail.find("yielded 500 of its 1000 bytes"), std::string::npos) << failure.detail;
    EXPECT_NE(failure.detail.find(path), std::string::npos);
}

TEST(ProgramFile, ReadsNoFurtherThanTheSizeItWasOpenedWith) {
    TempDir dir;
    const std::string path = dir.Write("p.prg", {0x00, 0xC0, 1, 2, 3});
    program::Notice failure;
    std::optional<program::ProgramFile> file = program::ProgramFile::Open(path, failure);
    ASSERT_TRUE(file);
    std::ofstream(path, std::ios::binary | std::ios::app).write("more", 4);
    std::uint8_t buffer[16];
    EXPECT_EQ(file->ReadBody(buffer, sizeof buffer, failure), 3u);
    EXPECT_EQ(file->ReadBody(buffer, sizeof buffer, failure), 0u);
}

}  // namespace
}  // namespace korpel
