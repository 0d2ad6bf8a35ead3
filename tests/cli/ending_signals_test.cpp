// korpel-list killed while it writes -o's file, or stopped by the file-size
// limit: the old file stays as it was and no temporary is left beside it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "temp_dir.h"

namespace korpel {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ReadAll;
using test::TempDir;

// The names in `dir` other than `keep`.
std::vector<std::string> Others(const fs::path& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) names.push_back(name);
    }
    return names;
}

// korpel-list in `dir` on `args`, standard input the read end of `input`
// (or none), standard error to dir/err, with the file-size limit `limit`
// (0 for none).
pid_t Start(const fs::path& dir, const std::vector<std::string>& args, const int* input, rlim_t limit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        const int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        if (input) {
            ::dup2(input[0], 0);
            ::close(input[0]);
            ::close(input[1]);
        }
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE, SIGUSR1, SIGALRM}) std::signal(s, SIG_DFL);
        if (limit != 0) {
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        std::vector<char*> argv = {const_cast<char*>(KORPEL_LIST_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KORPEL_LIST_PATH, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Whether `pid` holds a file open in `dir` other than `err`: the temporary
// it writes the listing to, which has no name in the directory.
bool WritesInto(pid_t pid, const fs::path& dir) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        const std::string to = fs::read_symlink(entry.path(), ignored).string();
        if (to.rfind(dir.string() + "/", 0) == 0 && to != (dir / "err").string()) return true;
    }
    return false;
}

// Whatever ends the run, SIGKILL included, no temporary is left: it never
// had a name.
TEST(EndingSignals, KillingTheRunLeavesNoTemporaryAndKeepsTheOldFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL, SIGPIPE, SIGUSR1, SIGALRM}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        std::ofstream(dir.File("out.txt")) << "old";
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const pid_t pid = Start(dir.Path(), {"-o", "out.txt", "-"}, input, 0);
        ::close(input[0]);
        // A load address and a little code; the pipe stays open, so the
        // run waits for more with its temporary open.
        const Bytes some = {0x00, 0xC0, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60};
        ASSERT_EQ(::write(input[1], some.data(), some.size()), static_cast<ssize_t>(some.size()));

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WritesInto(pid, dir.Path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(WritesInto(pid, dir.Path())) << "no temporary was opened";
        EXPECT_EQ(Others(dir.Path(), {"out.txt", "err"}), std::vector<std::string>{}) << "the temporary has a name";

        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(input[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Others(dir.Path(), {"out.txt", "err"}), std::vector<std::string>{});
        EXPECT_EQ(ReadAll(dir.File("out.txt")), "old");
    }
}

TEST(EndingSignals, TheFileSizeLimitIsAWriteErrorAndKeepsTheOldFile) {
    TempDir dir;
    Bytes program = {0x00, 0xC0};
    const Bytes body = test::RandomBytes(16 << 10);
    program.insert(program.end(), body.begin(), body.end());
    dir.Write("big.prg", program);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"listing", {"-o", "out.txt", "big.prg"}},
        {"analysed listing", {"--analyze", "-o", "out.txt", "big.prg"}},
        {"source", {"--syntax", "acme", "-o", "out.txt", "big.prg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir.File("out.txt")) << "old";
        // The listing runs to hundreds of KiB: far past the limit.
        const pid_t pid = Start(dir.Path(), c.args, nullptr, 64 << 10);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadAll(dir.File("err")), "korpel-list: out.txt: File too large\n");
        EXPECT_EQ(ReadAll(dir.File("out.txt")), "old");
        EXPECT_EQ(Others(dir.Path(), {"out.txt", "err", "big.prg"}), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace korpel
