// The real program, started as from a terminal, ended by the signals a user
// or a session sends: it ends at once by that signal and leaves no working
// file behind, and what the user had beside it stays as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "c64/device_comments.h"
#include "program/listing_sink.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

const test::Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60};

// The program installed in bin/ of a fresh directory, so its "tmp" is ours
// to look at.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.Path() / "bin");
        fs::create_directory(dir.Path() / "cwd");
        fs::copy_file(KORPEL_PATH, dir.Path() / "bin/korpel");
        program = dir.Write("demo.prg", kDemo);
        program::ProgramImage image;
        ASSERT_TRUE(program::LoadProgram(image, program, {}));
        // The working file must hold what the engine writes.
        program::StringSink sink;
        listing::WriteListing(image, {}, c64::LookupDeviceComment, sink);
        listing = sink.text;
    }

    // Starts korpel on `args` with its own runtime directory `run`; with
    // `fileLimit` no file it writes grows past that many bytes (a write
    // beyond fails as on a full disk).
    pid_t Start(const std::vector<std::string>& args, const std::string& run, rlim_t fileLimit = RLIM_INFINITY) {
        fs::create_directory(dir.Path() / run);
        fs::permissions(dir.Path() / run, fs::perms::owner_all);
        const std::string exe = dir.File("bin/korpel"), runtime = dir.File(run), log = dir.File(run + ".log");
        const std::string config = dir.File(run + ".config");
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // As from a terminal: none of the three ignored.
            for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
            if (fileLimit != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
                const rlimit limit{fileLimit, fileLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // Whatever it might write where it stands lands where we look.
            if (::chdir(dir.File("cwd").c_str()) != 0) ::_exit(126);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // Options another run kept (the analysed listing, say) stay out.
            ::setenv("XDG_CONFIG_HOME", (runtime + "-config").c_str(), 1);
            std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // The working file of the instance with runtime directory `run` once it
    // holds the whole listing: bin/tmp when `beside`, else its private file.
    std::string WaitForListing(bool beside, const std::string& run) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> found;
            if (beside) {
                found.push_back(dir.File("bin/tmp"));
            } else {
                for (const auto& entry : fs::directory_iterator(dir.Path() / run))
                    if (entry.path().filename().string().rfind("korpel-listing-", 0) == 0)
                        found.push_back(entry.path().string());
            }
            for (const auto& path : found)
                if (!fs::is_symlink(path) && ReadAll(path) == listing) return path;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    // Sends `signal` and expects the program to end by it, promptly.
    static void EndBy(pid_t pid, int signal) {
        ::kill(pid, signal);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                FAIL() << "still running after the signal";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }

    TempDir dir;
    std::string program, listing;
};

TEST_F(RealProgram, EachEndingSignalRemovesTheWorkingFileAndLeavesTheUsersAlone) {
    const std::string tmp = dir.File("bin/tmp"), victim = dir.File("victim");
    enum Before { Nothing, UsersFile, LinkToAFile, DanglingLink };
    const struct {
        const char* what;
        Before before;
        int signal;
    } cases[] = {
        {"SIGTERM", Nothing, SIGTERM},
        {"SIGINT", Nothing, SIGINT},
        {"SIGHUP", Nothing, SIGHUP},
        {"the user's tmp", UsersFile, SIGTERM},
        {"a link to a file", LinkToAFile, SIGTERM},
        {"a dangling link", DanglingLink, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(tmp);
        fs::remove(victim);
        if (c.before == UsersFile) std::ofstream(tmp) << "precious";
        if (c.before == LinkToAFile) std::ofstream(victim) << "precious";
        if (c.before == LinkToAFile || c.before == DanglingLink) fs::create_symlink(victim, tmp);

        const pid_t pid = Start({program}, "run");
        const std::string working = WaitForListing(c.before == Nothing, "run");
        EXPECT_NE(working, "") << ReadAll(dir.File("run.log"));
        EndBy(pid, c.signal);
        if (!working.empty()) {
            EXPECT_FALSE(fs::exists(working)) << working;
        }
        EXPECT_EQ(fs::is_symlink(tmp), c.before == LinkToAFile || c.before == DanglingLink);
        EXPECT_EQ(fs::exists(tmp), c.before == UsersFile || c.before == LinkToAFile);
        if (c.before == UsersFile || c.before == LinkToAFile) {
            EXPECT_EQ(ReadAll(c.before == UsersFile ? tmp : victim), "precious");
        }
        EXPECT_FALSE(c.before == DanglingLink && fs::exists(victim)) << "the link's target was created";
    }
}

// Counts what the listing writer produces.
class CountingSink : public program::ListingSink {
public:
    void Write(std::string_view block) override { bytes += block.size(); }
    std::uintmax_t bytes = 0;
};

// Waits until `done` holds, for at most 20 seconds.
template <typename Done>
bool WaitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The processor time `pid` has used so far, in seconds.
double ProcessorTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // utime and stime are the 12th and 13th fields after the name.
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// A listing of some hundred megabytes takes the window seconds to write and
// load; a signal then must stop it, and the close must wait for the stop
// before it lets the working file go. While loading, the signal comes once
// the program has worked long enough for its progress box to be up (a
// second), so the box's own event handling is what sees it.
TEST_F(RealProgram, ASignalDuringALongRenderingStopsItAndLeavesNothingBehind) {
    const std::string big = dir.Write("big.prg", [] {
        test::Bytes bytes = {0x01, 0x08};
        const test::Bytes body = test::RandomBytes(16 << 20);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }());
    std::uintmax_t whole = 0;
    {
        program::ProgramImage image;
        ASSERT_TRUE(program::LoadProgram(image, big, {}));
        CountingSink counted;
        listing::WriteListing(image, {}, c64::LookupDeviceComment, counted);
        whole = counted.bytes;
    }

    enum Phase { Writing, Loading };
    const struct {
        const char* what;
        int signal;
        Phase phase;
    } cases[] = {
        {"SIGINT while writing", SIGINT, Writing},
        {"SIGHUP while writing", SIGHUP, Writing},
        {"SIGTERM while loading", SIGTERM, Loading},
        {"SIGHUP while loading", SIGHUP, Loading},
    };
    const std::string tmp = dir.File("bin/tmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = Start({big}, "run");
        double used = 0;
        int idle = 0;
        const bool started = WaitUntil([&] {
            const std::uintmax_t size = SizeOf(tmp);
            if (c.phase == Writing) return size > 0;
            const double now = ProcessorTime(pid);
            idle = size == whole && now == used ? idle + 1 : 0;
            used = now;
            return (size == whole && now > 1.2) || idle > 50;
        });
        EXPECT_TRUE(started) << "the rendering never got there; " << ReadAll(dir.File("run.log"));
        EndBy(pid, c.signal);
        EXPECT_FALSE(fs::exists(tmp));
        EXPECT_TRUE(fs::is_empty(dir.Path() / "cwd")) << "a file was made where the program stood";
        EXPECT_TRUE(fs::is_empty(dir.Path() / "run")) << "a private working file was left";
        fs::remove_all(dir.Path() / "cwd");
        fs::create_directory(dir.Path() / "cwd");
        if (idle > 50) GTEST_SKIP() << "this machine loads the listing before its progress box comes up";
    }
}

TEST_F(RealProgram, ASecondInstanceWritesItsOwnFileAndEachRemovesOnlyItsOwn) {
    const pid_t first = Start({program}, "run1");
    const std::string firstFile = WaitForListing(true, "run1");
    ASSERT_EQ(firstFile, dir.File("bin/tmp")) << ReadAll(dir.File("run1.log"));
    const pid_t second = Start({program}, "run2");
    const std::string secondFile = WaitForListing(false, "run2");
    EXPECT_NE(secondFile, "") << ReadAll(dir.File("run2.log"));

    EndBy(second, SIGTERM);
    EXPECT_FALSE(fs::exists(secondFile));
    EXPECT_EQ(ReadAll(firstFile), listing) << "the first instance's file is untouched";
    EndBy(first, SIGTERM);
    EXPECT_FALSE(fs::exists(firstFile));
}

TEST_F(RealProgram, ASignalEndsTheRunWhileAMessageBoxIsOpen) {
    // The working file cannot grow past 200 bytes, so the listing fails to
    // be written and the program waits in its "Failed to Write the
    // Listing!" box with the file there, cut at the limit. That file is
    // what a signal must not leave behind.
    constexpr rlim_t kLimit = 200;
    ASSERT_GT(listing.size(), kLimit);
    const std::string tmp = dir.File("bin/tmp");
    const pid_t pid = Start({program}, "run", kLimit);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    while (std::chrono::steady_clock::now() < deadline && fs::file_size(tmp, error) != kLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(fs::file_size(tmp, error), kLimit) << ReadAll(dir.File("run.log"));
    EXPECT_EQ(ReadAll(tmp), listing.substr(0, kLimit));
    EndBy(pid, SIGTERM);
    EXPECT_FALSE(fs::exists(tmp)) << "the cut working file is left behind";
}

}  // namespace
}  // namespace korpel
