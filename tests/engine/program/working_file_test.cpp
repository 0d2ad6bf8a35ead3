// The working file beside the program is used only when this run creates it;
// whatever already has that name is left exactly as it was.
#include "program/working_file.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "temp_dir.h"

namespace korpel {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// Keeps XDG_RUNTIME_DIR and TMPDIR as the test sets them, restored after.
class WorkingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        ::unsetenv("TMPDIR");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
    }

    // Writes `text` through the working file as a rendering would.
    static bool Put(program::WorkingFile& file, const std::string& text) {
        program::Notice failure;
        std::FILE* stream = file.OpenForRewrite(failure);
        if (!stream) return ADD_FAILURE() << failure.detail, false;
        std::fputs(text.c_str(), stream);
        return std::fclose(stream) == 0;
    }

    std::string Tmp() const { return program.File("tmp"); }

    TempDir program, runtime;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(WorkingFileTest, CreatesTmpItselfAndRewritesItFromScratch) {
    program::WorkingFile file(Tmp());
    EXPECT_FALSE(file.Written());
    ASSERT_TRUE(Put(file, "a long first listing\n"));
    EXPECT_EQ(file.Path(), Tmp());
    EXPECT_TRUE(file.Written());
    ASSERT_TRUE(Put(file, "short\n"));
    EXPECT_EQ(ReadAll(Tmp()), "short\n");
}

TEST_F(WorkingFileTest, NeverOpensWhatAlreadyHasTheName) {
    const std::string victim = program.File("victim");
    const struct {
        const char* what;
        void (*make)(const std::string& tmp, const std::string& victim);
    } cases[] = {
        {"the user's file", [](const std::string& tmp, const std::string&) { std::ofstream(tmp) << "precious"; }},
        {"a link to a file", [](const std::string& tmp, const std::string& v) {
             std::ofstream(v) << "precious";
             fs::create_symlink(v, tmp);
         }},
        {"a dangling link", [](const std::string& tmp, const std::string& v) { fs::create_symlink(v, tmp); }},
        {"a directory", [](const std::string& tmp, const std::string&) { fs::create_directory(tmp); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Tmp());
        fs::remove(victim);
        c.make(Tmp(), victim);
        const auto before = fs::symlink_status(Tmp()).type();
        const bool victimBefore = fs::exists(victim);
        {
            program::WorkingFile file(Tmp());
            ASSERT_TRUE(Put(file, "listing\n"));
            EXPECT_EQ(fs::path(file.Path()).parent_path(), runtime.Path()) << file.Path();
            EXPECT_EQ(ReadAll(file.Path()), "listing\n");
            EXPECT_TRUE(file.Written());
        }
        EXPECT_EQ(fs::symlink_status(Tmp()).type(), before);
        EXPECT_EQ(fs::exists(victim), victimBefore) << "a dangling link's target is never created";
        if (victimBefore) {
            EXPECT_EQ(ReadAll(victim), "precious");
        }
        if (before == fs::file_type::regular) {
            EXPECT_EQ(ReadAll(Tmp()), "precious");
        }
    }
}

TEST_F(WorkingFileTest, ASecondInstanceFindsTmpTakenAndUsesItsOwnFile) {
    program::WorkingFile first(Tmp());
    ASSERT_TRUE(Put(first, "first\n"));
    ASSERT_EQ(first.Path(), Tmp());

    // Another process, as a second window started from the same directory.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(Tmp().c_str(), O_RDONLY);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        program::WorkingFile second(Tmp());
        program::Notice failure;
        std::FILE* stream = second.OpenForRewrite(failure);
        const bool own = stream && second.Path() != Tmp() && std::fputs("second\n", stream) >= 0 &&
                         std::fclose(stream) == 0 && ReadAll(second.Path()) == "second\n";
        ::_exit(locked ? (own ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: tmp not locked; 2: no file of its own";
    EXPECT_EQ(ReadAll(Tmp()), "first\n");
}

TEST_F(WorkingFileTest, AFileReplacedSinceIsNotOursToWriteOrDelete) {
    program::WorkingFile file(Tmp());
    ASSERT_TRUE(Put(file, "listing\n"));
    fs::remove(Tmp());
    std::ofstream(Tmp()) << "the user's now";
    EXPECT_FALSE(file.Written());
    ASSERT_TRUE(Put(file, "listing\n"));
    EXPECT_NE(file.Path(), Tmp());
    EXPECT_EQ(ReadAll(Tmp()), "the user's now");
}

TEST_F(WorkingFileTest, AnUnwritableRuntimeDirectoryGivesWayToTheTemporaryOne) {
    TempDir temporary;
    // Nothing can be created in /proc, even by root.
    ::setenv("XDG_RUNTIME_DIR", "/proc", 1);
    ::setenv("TMPDIR", temporary.Path().c_str(), 1);
    program::WorkingFile file(program.File("no-such-dir/tmp"));
    ASSERT_TRUE(Put(file, "listing\n"));
    EXPECT_EQ(fs::path(file.Path()).parent_path(), temporary.Path());
    EXPECT_EQ(ReadAll(file.Path()), "listing\n");
}

}  // namespace
}  // namespace korpel
