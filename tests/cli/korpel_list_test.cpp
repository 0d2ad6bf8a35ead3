// Runs the korpel-list executable as a script would.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <unistd.h>

#include "device_comments.h"
#include "listing_writer.h"
#include "program_image.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::TempDir;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome KorpelList(const std::vector<std::string>& args, const std::string& workDir, const char* stdoutPath = nullptr) {
    const std::string outPath = workDir + "/.stdout", errPath = workDir + "/.stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* target = stdoutPath ? stdoutPath : outPath.c_str();
        const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(workDir.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv = {const_cast<char*>(KORPEL_LIST_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KORPEL_LIST_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, stdoutPath ? "" : test::ReadAll(outPath),
            test::ReadAll(errPath)};
}

const Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};

// What the windows would show for the same file and options.
std::string EngineListing(const std::string& path, const std::string& name, ListingOptions options, bool comments) {
    ProgramImage image;
    EXPECT_TRUE(LoadProgram(image, path, {}));
    image.FileName = name;
    StringSink sink;
    WriteListing(image, options, comments ? CommentSource(LookupDeviceComment) : CommentSource(), sink);
    return sink.text;
}

TEST(KorpelList, PrintsExactlyTheListingForEveryOptionSet) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    for (int mask = 0; mask < 8; ++mask) {
        std::vector<std::string> args;
        ListingOptions options;
        if (mask & 1) {
            args.push_back("--no-addresses");
            options.ShowAddresses = 0;
        }
        if (mask & 2) {
            args.push_back("--no-raw-bytes");
            options.ShowRawBytes = 0;
        }
        if (mask & 4) args.push_back("--no-comments");
        args.push_back("./demo.prg");
        const Outcome run = KorpelList(args, dir.Path().string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, EngineListing(dir.File("demo.prg"), "./demo.prg", options, !(mask & 4))) << mask;
    }
}

TEST(KorpelList, TheAnalysedListingIsTheWindowsOne) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    for (int mask = 0; mask < 16; ++mask) {
        std::vector<std::string> args{"--analyze"};
        ListingOptions options;
        options.Analyze = 1;
        if (mask & 1) {
            args.push_back("--no-addresses");
            options.ShowAddresses = 0;
        }
        if (mask & 2) {
            args.push_back("--no-raw-bytes");
            options.ShowRawBytes = 0;
        }
        if (mask & 4) args.push_back("--no-comments");
        if (mask & 8) {
            args.push_back("--cpu=6510");
            options.Undocumented = 1;
        }
        args.push_back("./demo.prg");
        const Outcome run = KorpelList(args, dir.Path().string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, EngineListing(dir.File("demo.prg"), "./demo.prg", options, !(mask & 4))) << mask;
    }
}

TEST(KorpelList, HintsOutsideTheBodyAreUsageErrors) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--analyze", "--entry=C00E", "demo.prg"},
         "korpel-list: demo.prg: entry point $C00E lies outside the body: the body covers $C000-$C00D\n"},
        {{"--analyze", "--code=BFFF-C002", "demo.prg"},
         "korpel-list: demo.prg: code range $BFFF-$C002 lies outside the body: the body covers $C000-$C00D\n"},
        {{"--analyze", "--data=C00D-C00E", "demo.prg"},
         "korpel-list: demo.prg: data range $C00D-$C00E lies outside the body: the body covers $C000-$C00D\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path().string());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.error + "Try 'korpel-list --help' for more information.\n");
    }
}

TEST(KorpelList, WritesTheLabelsForVice) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const Outcome run = KorpelList({"--analyze", "--labels", "demo.lbl", "demo.prg"}, dir.Path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ReadAll(dir.File("demo.lbl")), "al C:c002 .L_C002\n");

    const Outcome bad = KorpelList({"--analyze", "--labels", "no/such/dir/demo.lbl", "demo.prg"}, dir.Path().string());
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("no/such/dir/demo.lbl"), std::string::npos) << bad.err;
}

TEST(KorpelList, WritesTheOutputFileOnlyWhenComplete) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const std::string out = dir.File("listing.txt");
    std::ofstream(out) << "old";

    Outcome run = KorpelList({"-o", out, "demo.prg"}, dir.Path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::ReadAll(out), EngineListing(dir.File("demo.prg"), "demo.prg", {}, true));
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u) << "a listing is as readable as any new file";

    // A program that cannot be read leaves the old output alone.
    run = KorpelList({"-o", out, "missing.prg"}, dir.Path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: missing.prg: No such file or directory\n");
    EXPECT_EQ(test::ReadAll(out), EngineListing(dir.File("demo.prg"), "demo.prg", {}, true));

    // No stray temporary files.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] != '.') ++files;
    EXPECT_EQ(files, 2);
}

TEST(KorpelList, FailuresNameTheFileAndSetTheStatus) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    dir.Write("one.prg", {0x01});
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"nope.prg"}, 1, "korpel-list: nope.prg: No such file or directory\n"},
        {{"."}, 1, "korpel-list: .: it is a directory\n"},
        {{"/dev/zero"}, 1, "korpel-list: /dev/zero: it is not a regular file\n"},
        {{"one.prg"}, 1, "korpel-list: one.prg: the file holds 1 byte, so it has no load address;"},
        {{"-o", "no-dir/out.txt", "demo.prg"}, 1, "korpel-list: no-dir/out.txt: No such file or directory\n"},
        {{"-o", "/dev/full", "demo.prg"}, 1, "korpel-list: /dev/full: No space left on device\n"},
        {{}, 2, "korpel-list: missing program file operand\nTry 'korpel-list --help' for more information.\n"},
        {{"--frobnicate", "demo.prg"}, 2, "korpel-list: unrecognized option '--frobnicate'\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path().string());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A full standard output is an error too.
    const Outcome full = KorpelList({"demo.prg"}, dir.Path().string(), "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "korpel-list: standard output: No space left on device\n");
}

TEST(KorpelList, HelpAndVersion) {
    TempDir dir;
    Outcome run = KorpelList({"--help"}, dir.Path().string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: korpel-list [OPTION]... PROGRAM\n", 0), 0u);
    EXPECT_NE(run.out.find("--no-raw-bytes"), std::string::npos);
    run = KorpelList({"--version"}, dir.Path().string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "korpel-list (Korpel) 1.0b\n");
}

}  // namespace
}  // namespace korpel
