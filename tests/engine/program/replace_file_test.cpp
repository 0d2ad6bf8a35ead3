// The one way files are replaced: whole or not at all, beside the target.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <filesystem>

#include "program/replace_file.h"
#include "small_file_system.h"
#include "temp_dir.h"

// When set, the signal raised from inside mkostemp once it has made its
// file: a signal in the moment between a named temporary's making and its
// record, every time, with no timing. This program's mkostemp stands in for
// the C library's, which it calls.
static volatile std::sig_atomic_t signalAsTheTemporaryIsMade = 0;
extern "C" int mkostemp(char* pattern, int flags) {
    using Real = int (*)(char*, int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkostemp"));
    const int fd = real(pattern, flags);
    if (fd >= 0 && signalAsTheTemporaryIsMade != 0) ::raise(signalAsTheTemporaryIsMade);
    return fd;
}

namespace korpel {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using program::RemoveTemporariesNow;
using program::ReplacementFile;

// The names in `dir`, so a test can tell that no temporary was left.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int Replace(const std::string& path, const std::string& text) {
    program::ReplacementFile file;
    if (const int error = file.Open(path)) return error;
    if (const int error = file.Write(text)) return error;
    return file.Commit();
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Both ways the text can grow: unnamed, where nothing but the target is
// ever seen in the directory, and the named fallback.
TEST(ReplacementFile, TheOldFileStaysUntilTheNewOneIsComplete) {
    for (const ReplacementFile::Temporary kind : {ReplacementFile::Temporary::Unnamed, ReplacementFile::Temporary::Named}) {
        const bool unnamed = kind == ReplacementFile::Temporary::Unnamed;
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TempDir dir;
        const std::string path = dir.File("out.txt");
        {
            ReplacementFile fresh;  // a new file: the mode a created file gets
            ASSERT_EQ(fresh.Open(path, kind), 0);
            EXPECT_FALSE(fresh.InPlace());
            EXPECT_EQ(fresh.Unnamed(), unnamed);
            EXPECT_FALSE(fs::exists(path)) << "visible before it is complete";
            EXPECT_EQ(Names(dir.Path()).size(), unnamed ? 0u : 1u);
            ASSERT_EQ(fresh.Write("first"), 0);
            ASSERT_EQ(fresh.Commit(), 0);
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(ModeOf(path), 0666 & ~mask);
        EXPECT_EQ(ReadAll(path), "first");

        ::chmod(path.c_str(), 0640);
        {
            ReplacementFile second;
            ASSERT_EQ(second.Open(path, kind), 0);
            ASSERT_EQ(second.Write("second, longer"), 0);
            EXPECT_EQ(ReadAll(path), "first") << "replaced before Commit";
            // The target, and beside it the temporary only where it has a name.
            EXPECT_EQ(Names(dir.Path()).size(), unnamed ? 1u : 2u);
        }  // abandoned
        EXPECT_EQ(ReadAll(path), "first");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});

        ReplacementFile third;
        ASSERT_EQ(third.Open(path, kind), 0);
        ASSERT_EQ(third.Write("third"), 0);
        ASSERT_EQ(third.Commit(), 0);
        EXPECT_EQ(ReadAll(path), "third");
        EXPECT_EQ(ModeOf(path), 0640u) << "the replaced file's mode";
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
    }
}

// A process that dies while it writes: with the text unnamed, nothing is
// left however it ends (SIGKILL here, which no handler sees); with a named
// temporary, the handler's RemoveTemporariesNow takes it away.
TEST(ReplacementFile, AKilledWriterLeavesNothingBehind) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed, SIGKILL" : "named, removed by the handler");
        TempDir dir;
        const std::string path = dir.File("out.txt");
        std::ofstream(path) << "old";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ReplacementFile file;
            if (file.Open(path, unnamed ? ReplacementFile::Temporary::Unnamed : ReplacementFile::Temporary::Named) != 0 ||
                file.Write("half of it") != 0)
                ::_exit(10);
            if (!unnamed) {
                RemoveTemporariesNow();
                ::_exit(0);
            }
            ::write(ready[1], "r", 1);
            ::pause();
            ::_exit(11);
        }
        ::close(ready[1]);
        char got = 0;
        if (unnamed) {
            ASSERT_EQ(::read(ready[0], &got, 1), 1);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ready[0]);
        EXPECT_TRUE(unnamed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadAll(path), "old");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
    }
}

// A signal that comes the moment a named temporary is made waits until the
// temporary is recorded, so the handler finds it and takes it away.
TEST(ReplacementFile, ASignalAsTheTemporaryIsMadeStillFindsIt) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    std::ofstream(path) << "old";
    struct sigaction action {}, before {};
    action.sa_handler = [](int) { RemoveTemporariesNow(); };
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &action, &before), 0);
    ReplacementFile file;
    signalAsTheTemporaryIsMade = SIGTERM;
    const int opened = file.Open(path, ReplacementFile::Temporary::Named);
    signalAsTheTemporaryIsMade = 0;
    ::sigaction(SIGTERM, &before, nullptr);
    ASSERT_EQ(opened, 0);
    ASSERT_FALSE(file.TemporaryName().empty());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"}) << "the handler missed the temporary";
    file.Abandon();
    EXPECT_EQ(ReadAll(path), "old");
}

// An open descriptor named by its path is written through, whatever it
// leads to: a log opened for appending keeps its text and takes what comes
// after, a pipe carries the text, and neither is replaced.
TEST(ReplacementFile, ADescriptorsPathIsWrittenThroughTheOpenFile) {
    TempDir dir;
    const std::string log = dir.File("log.txt");
    std::ofstream(log) << "before\n";
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    struct stat was {};
    ASSERT_EQ(::stat(log.c_str(), &was), 0);
    const std::string number = std::to_string(appending);
    for (const std::string& name : {"/proc/self/fd/" + number, "/dev/fd/" + number}) {
        SCOPED_TRACE(name);
        ReplacementFile file;
        ASSERT_EQ(file.Open(name), 0);
        EXPECT_TRUE(file.InPlace());
        ASSERT_EQ(file.Write("listing\n"), 0);
        ASSERT_EQ(file.Commit(), 0);
    }
    ASSERT_EQ(::write(appending, "after\n", 6), 6);
    ::close(appending);
    EXPECT_EQ(ReadAll(log), "before\nlisting\nlisting\nafter\n");
    struct stat is {};
    ASSERT_EQ(::stat(log.c_str(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino) << "the log was replaced";
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"log.txt"});

    // Opened without O_APPEND (the shell's >): the text goes where the
    // descriptor stands, and what is written after follows it.
    const std::string plain = dir.File("plain.txt");
    const int truncated = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(truncated, 0);
    ASSERT_EQ(::write(truncated, "head ", 5), 5);
    ASSERT_EQ(Replace("/dev/fd/" + std::to_string(truncated), "listing "), 0);
    ASSERT_EQ(::write(truncated, "tail", 4), 4);
    ::close(truncated);
    EXPECT_EQ(ReadAll(plain), "head listing tail");
    fs::remove(plain);

    // A link of one's own to the descriptor's path is followed to it.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    fs::create_symlink("/dev/fd/" + std::to_string(pipe[1]), dir.File("to-pipe"));
    ASSERT_EQ(Replace(dir.File("to-pipe"), "through"), 0);
    char got[16] = {};
    EXPECT_EQ(::read(pipe[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    EXPECT_TRUE(fs::is_symlink(dir.File("to-pipe")));

    // Standard output as the shell leaves it, if it is a file or a pipe.
    ReplacementFile out;
    EXPECT_EQ(out.Open("/dev/stdout"), 0);
    EXPECT_TRUE(out.InPlace());
    out.Abandon();

    // The read end cannot be written; a descriptor not open is no file.
    EXPECT_EQ(Replace("/dev/fd/" + std::to_string(pipe[0]), "x"), EBADF);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(Replace("/proc/self/fd/" + std::to_string(pipe[1]), "x"), ENOENT);
}

TEST(ReplacementFile, ALinkStaysALinkAndTheFileItLeadsToIsReplaced) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    const std::string real = dir.File("sub/real.txt");
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("sub/real.txt", dir.File("link"));  // relative to the link's directory
    fs::create_symlink(dir.File("link"), dir.File("chain"));
    fs::create_symlink("sub/new.txt", dir.File("dangling"));
    fs::create_symlink("loop", dir.File("loop"));

    ASSERT_EQ(Replace(dir.File("chain"), "through two links"), 0);
    EXPECT_TRUE(fs::is_symlink(dir.File("chain")));
    EXPECT_TRUE(fs::is_symlink(dir.File("link")));
    EXPECT_EQ(ReadAll(real), "through two links");
    EXPECT_EQ(ModeOf(real), 0600u);

    ASSERT_EQ(Replace(dir.File("dangling"), "created"), 0);
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling")));
    EXPECT_EQ(ReadAll(dir.File("sub/new.txt")), "created");

    EXPECT_EQ(Replace(dir.File("loop"), "never"), ELOOP);
    EXPECT_EQ(Names(dir.File("sub")), (std::vector<std::string>{"new.txt", "real.txt"}));
}

TEST(ReplacementFile, ANameOfAnyAllowedLengthGetsATemporaryThatFits) {
    TempDir dir;
    for (const std::size_t length : {1u, 200u, 241u, 242u, 254u, 255u}) {
        const std::string name = std::string(length, 'n');
        const std::string pattern = program::TemporaryPatternFor(dir.File(name));
        EXPECT_LE(fs::path(pattern).filename().string().size(), static_cast<std::size_t>(NAME_MAX)) << length;
        EXPECT_EQ(fs::path(pattern).parent_path(), dir.Path()) << "beside the target";
        EXPECT_EQ(Replace(dir.File(name), "x"), 0) << length;
        EXPECT_EQ(ReadAll(dir.File(name)), "x");
        fs::remove(dir.File(name));
    }
    EXPECT_EQ(Replace(dir.File(std::string(256, 'n')), "x"), ENAMETOOLONG);
    EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(ReplacementFile, DevicesAndPipesAreWrittenInPlace) {
    program::ReplacementFile null;
    ASSERT_EQ(null.Open("/dev/null"), 0);
    EXPECT_TRUE(null.InPlace());
    EXPECT_TRUE(null.TemporaryName().empty());
    EXPECT_EQ(null.Write("gone"), 0);
    EXPECT_EQ(null.Commit(), 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(Replace(fifo, "through"), 0);
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));

    if (fs::exists("/dev/full")) {
        program::ReplacementFile full;
        ASSERT_EQ(full.Open("/dev/full"), 0);
        EXPECT_EQ(full.Write("x"), ENOSPC);
    }
}

TEST(ReplacementFile, WhatCannotBeMadeCreatesNothing) {
    TempDir dir;
    program::ReplacementFile file;
    EXPECT_EQ(file.Open(dir.File("missing/out.txt")), ENOENT);
    EXPECT_EQ(file.Open(dir.Path().string()), EISDIR);
    EXPECT_EQ(file.Open(""), ENOENT);
    EXPECT_TRUE(Names(dir.Path()).empty());
}

// The old file is whole and no temporary is left when the disk fills: on a
// small file system of its own where that can be mounted, otherwise under
// a file-size limit in a child process.
TEST(ReplacementFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string old(100000, 'o');
    const std::string text(300000, 'n');
    TempDir dir;
    test::SmallFileSystem small(dir.File("small"));
    if (small.Mounted()) {
        std::ofstream(small.File("old.txt")) << old;
        program::ReplacementFile file;
        ASSERT_EQ(file.Open(small.File("old.txt")), 0);
        EXPECT_EQ(file.Write(text), ENOSPC);
        file.Abandon();
        EXPECT_EQ(ReadAll(small.File("old.txt")), old);
        EXPECT_EQ(Names(dir.File("small")), std::vector<std::string>{"old.txt"});
    }

    const std::string path = dir.File("limited.txt");
    std::ofstream(path) << old;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200000, 200000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        program::ReplacementFile file;
        if (file.Open(path) != 0) ::_exit(10);
        const int error = file.Write(text);
        file.Abandon();
        ::_exit(error == EFBIG ? 0 : 11);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"limited.txt", "small"}));
}

}  // namespace
}  // namespace korpel
