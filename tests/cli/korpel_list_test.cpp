// Runs the korpel-list executable as a script would.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "c64/device_comments.h"
#include "engine_listing.h"
#include "korpel_list_run.h"
#include "listing/listing_writer.h"
#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::EngineListing;
using test::KorpelList;
using test::Outcome;
using test::Streams;
using test::TempDir;

const Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};

// The arguments and options of one set of the column, comment and CPU
// switches, one bit each.
std::vector<std::string> SwitchesOf(int mask, listing::ListingOptions& options) {
    std::vector<std::string> args;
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
    return args;
}

// korpel-list and the window agree for every set of switches (the text
// itself is held by the fixtures of listing_fixtures_test).
TEST(KorpelList, PrintsExactlyTheListingForEveryOptionSet) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    for (int mask = 0; mask < 8; ++mask) {
        listing::ListingOptions options;
        std::vector<std::string> args = SwitchesOf(mask, options);
        args.push_back("./demo.prg");
        const Outcome run = KorpelList(args, dir.Path().string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, EngineListing(dir.File("demo.prg"), "./demo.prg", options, !(mask & 4))) << mask;
    }
}

// The same agreement for the analysed listing.
TEST(KorpelList, TheAnalysedListingIsTheWindowsOne) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    for (int mask = 0; mask < 16; ++mask) {
        listing::ListingOptions options;
        options.Analyze = 1;
        std::vector<std::string> args = SwitchesOf(mask, options);
        args.insert(args.begin(), "--analyze");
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
    EXPECT_EQ(test::ReadAll(out), test::ListingFixture("demo.lst", "demo.prg"));
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u) << "a listing is as readable as any new file";

    // A program that cannot be read leaves the old output alone.
    run = KorpelList({"-o", out, "missing.prg"}, dir.Path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: missing.prg: No such file or directory\n");
    EXPECT_EQ(test::ReadAll(out), test::ListingFixture("demo.lst", "demo.prg"));

    // A link to the output stays a link, as with Save As; the file it leads
    // to is replaced and keeps its mode.
    ::chmod(out.c_str(), 0600);
    std::filesystem::create_symlink("listing.txt", dir.File("link.txt"));
    run = KorpelList({"--no-raw-bytes", "-o", "link.txt", "demo.prg"}, dir.Path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.txt")));
    EXPECT_EQ(test::ReadAll(out), test::ListingFixture("demo-no-raw-bytes.lst", "demo.prg"));
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // No stray temporary files.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] != '.') ++files;
    EXPECT_EQ(files, 3);
}

TEST(KorpelList, FailuresNameTheFileAndSetTheStatus) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    dir.Write("one.prg", {0x01});
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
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
        {{"--no-comments=yes", "demo.prg"}, 2, "korpel-list: option '--no-comments' doesn't allow an argument\n"},
        {{""}, 2, "korpel-list: the program file name is empty\nTry 'korpel-list --help'"},
        {{"fifo"}, 1, "korpel-list: fifo: it is not a regular file\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path().string());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A full standard output is an error too.
    const Outcome full = KorpelList({"demo.prg"}, dir.Path().string(), {.stdoutPath = "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "korpel-list: standard output: No space left on device\n");
}

TEST(KorpelList, HelpAndVersion) {
    TempDir dir;
    Outcome run = KorpelList({"--help"}, dir.Path().string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Usage: korpel-list [OPTION]... PROGRAM\n", 0), 0u);
    EXPECT_NE(run.out.find("--no-raw-bytes"), std::string::npos);
    EXPECT_NE(run.out.find("\nReport bugs to the Korpel project as its README.md says under \"Reporting bugs\".\n"),
              std::string::npos)
        << run.out;
    run = KorpelList({"--version"}, dir.Path().string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "korpel-list (Korpel) 1.0b\n"
              "Copyright (C) 2026 the Korpel authors.\n"
              "Korpel is entirely free of charge: use it, pass it on and help to improve it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    // Text that cannot be written is a failure that says so.
    for (const char* option : {"--help", "--version"}) {
        run = KorpelList({option}, dir.Path().string(), {.stdoutPath = "/dev/full"});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err, "korpel-list: standard output: No space left on device\n") << option;
    }
}

TEST(KorpelList, RefusesToWriteOverItsOwnInput) {
    TempDir dir;
    const std::string demo = dir.Write("demo.prg", kDemo);
    std::filesystem::create_symlink("demo.prg", dir.File("link.prg"));
    std::filesystem::create_hard_link(demo, dir.File("hard.prg"));
    for (const std::string& output : {std::string("demo.prg"), std::string("./demo.prg"), demo,
                                      std::string("link.prg"), std::string("hard.prg")}) {
        const Outcome run = KorpelList({"-o", output, "demo.prg"}, dir.Path().string());
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.err, "korpel-list: " + output + ": the output file is the program file\n");
        EXPECT_EQ(test::ReadAll(demo), std::string(kDemo.begin(), kDemo.end())) << output;
    }
    // The same through the shell's >>, and through standard input.
    Outcome run = KorpelList({"demo.prg"}, dir.Path().string(), {.stdoutPath = demo.c_str(), .appendStdout = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: standard output is the program file\n");
    run = KorpelList({"-o", "hard.prg", "-"}, dir.Path().string(), {.stdinPath = demo.c_str()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: hard.prg: the output file is the program file\n");
    EXPECT_EQ(test::ReadAll(demo), std::string(kDemo.begin(), kDemo.end()));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] != '.') ++files;
    EXPECT_EQ(files, 3) << "no temporary file left behind";
}

TEST(KorpelList, RefusesALabelFileThatIsTheOutputUnderAnotherName) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    std::filesystem::create_directory(dir.Path() / "sub");
    std::filesystem::create_symlink("out.txt", dir.File("link.txt"));
    std::filesystem::create_symlink("../out.txt", dir.File("sub/up.txt"));
    // Each pair names one file, whether it exists yet or not.
    const struct {
        const char* output;
        std::string labels;
    } cases[] = {
        {"out.txt", "out.txt"},
        {"out.txt", "./out.txt"},
        {"out.txt", dir.File("out.txt")},
        {"out.txt", "sub/../out.txt"},
        {"out.txt", "link.txt"},
        {"link.txt", "sub/up.txt"},
    };
    for (bool exists : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.output) + " " + c.labels + (exists ? " existing" : " new"));
            std::filesystem::remove(dir.File("out.txt"));
            if (exists) std::ofstream(dir.File("out.txt")) << "old";
            const Outcome run = KorpelList({"--analyze", "-o", c.output, "--labels", c.labels, "demo.prg"}, dir.Path());
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "korpel-list: " + c.labels + ": the label file is the output file\n");
            EXPECT_EQ(std::filesystem::exists(dir.File("out.txt")), exists);
            if (exists) {
                EXPECT_EQ(test::ReadAll(dir.File("out.txt")), "old");
            }
        }
    }
    // Standard output led to the file the labels would replace.
    const Outcome run =
        KorpelList({"--analyze", "--labels", "./out.txt", "demo.prg"}, dir.Path(), {.stdoutPath = dir.File("out.txt").c_str()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: ./out.txt: the label file is standard output\n");
    // Two files of one name in two directories are two files.
    const Outcome apart = KorpelList({"--analyze", "-o", "out.txt", "--labels", "sub/out.txt", "demo.prg"}, dir.Path());
    EXPECT_EQ(apart.status, 0) << apart.err;
}

// Every file the run reads besides the program: the project and the label
// file it imports are as safe from -o, --labels and standard output.
TEST(KorpelList, RefusesToWriteOverTheProjectOrTheLabelsItReads) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const std::string project = "korpel-project 1\nprogram demo.prg\nentry $C000\n";
    const std::string labels = "al C:c002 .loop\n";
    std::ofstream(dir.File("p.korpel")) << project;
    std::ofstream(dir.File("in.lbl")) << labels;
    std::filesystem::create_symlink("p.korpel", dir.File("link.korpel"));
    std::filesystem::create_hard_link(dir.File("in.lbl"), dir.File("hard.lbl"));
    const struct {
        std::vector<std::string> args;
        const char* appendTo;  // standard output appended to this file, or none
        std::string err;
    } cases[] = {
        {{"--project", "p.korpel", "-o", "p.korpel"}, nullptr, "p.korpel: the output file is the project file"},
        {{"--project", "p.korpel", "-o", "link.korpel"}, nullptr, "link.korpel: the output file is the project file"},
        {{"--project", "p.korpel", "--analyze", "--labels", "./p.korpel"}, nullptr,
         "./p.korpel: the label file is the project file"},
        {{"--project", "p.korpel"}, "p.korpel", "standard output is the project file"},
        {{"--import-labels", "in.lbl", "--analyze", "-o", "in.lbl", "demo.prg"}, nullptr,
         "in.lbl: the output file is the file given to --import-labels"},
        {{"--import-labels", "in.lbl", "--analyze", "--labels", "hard.lbl", "demo.prg"}, nullptr,
         "hard.lbl: the label file is the file given to --import-labels"},
        {{"--import-labels", "in.lbl", "--analyze", "demo.prg"}, "in.lbl",
         "standard output is the file given to --import-labels"},
        {{"--unpack", "--save-program", "p.korpel", "--project", "p.korpel"}, nullptr,
         "p.korpel: the unpacked program file is the project file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const std::string appended = c.appendTo ? dir.File(c.appendTo) : std::string();
        const Outcome run =
            KorpelList(c.args, dir.Path(), {.stdoutPath = c.appendTo ? appended.c_str() : nullptr, .appendStdout = true});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "korpel-list: " + c.err + "\n");
        EXPECT_EQ(test::ReadAll(dir.File("p.korpel")), project);
        EXPECT_EQ(test::ReadAll(dir.File("in.lbl")), labels);
    }
    // Both read and written elsewhere, all is well.
    const Outcome fine = KorpelList({"--project", "p.korpel", "--import-labels", "in.lbl", "-o", "out.txt"}, dir.Path());
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_NE(test::ReadAll(dir.File("out.txt")).find("\nloop:\n"), std::string::npos);
}

// -o naming standard output, or any open descriptor, writes through it: a
// log the shell appends to keeps what it had and what the shell writes
// after, and a pipe carries the listing.
TEST(KorpelList, WritesThroughADescriptorsPath) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const std::string listing = test::ListingFixture("demo.lst", "demo.prg");
    const std::string tool = KORPEL_LIST_PATH;
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        std::ofstream(dir.File("log.txt")) << "before\n";
        const std::string command = "cd '" + dir.Path().string() + "' && { '" + tool + "' -o " + name +
                                    " demo.prg; echo \" status $?\"; echo after; } >> log.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(test::ReadAll(dir.File("log.txt")), "before\n" + listing + " status 0\nafter\n");

        const std::string piped = "cd '" + dir.Path().string() + "' && { '" + tool + "' -o " + name +
                                  " demo.prg 2>&1; echo \" status $?\"; } | cat > piped.txt";
        ASSERT_EQ(std::system(piped.c_str()), 0);
        EXPECT_EQ(test::ReadAll(dir.File("piped.txt")), listing + " status 0\n");
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3) << "the program, the log and the pipe's copy, and nothing left beside them";
}

TEST(KorpelList, WritesOutputFilesWithNamesUpToTheLongestAllowed) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    const std::string listing = test::ListingFixture("demo.lst", "demo.prg");
    for (std::size_t length : {242u, 250u, 255u, 256u}) {
        const std::string name = std::string(length - 4, 'n') + ".txt";
        const Outcome run = KorpelList({"-o", name, "demo.prg"}, dir.Path().string());
        if (length <= 255) {
            EXPECT_EQ(run.status, 0) << length << run.err;
            EXPECT_EQ(test::ReadAll(dir.File(name)), listing) << length;
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "korpel-list: " + name + ": File name too long\n");
        }
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] != '.') ++files;
    EXPECT_EQ(files, 4) << "no temporary file left behind";
}

TEST(KorpelList, ReadsTheProgramFromStandardInputAsDash) {
    TempDir dir;
    const std::string demo = dir.Write("demo.prg", kDemo);
    // More than a pipe holds at once, in pieces of any size.
    const Bytes big = test::RandomBytes(300000);
    const std::string bigPath = dir.Write("big.prg", big);
    const struct {
        const char* what;
        Streams streams;
        std::string program;
    } cases[] = {
        {"a pipe", {.stdinPipe = &kDemo}, demo},
        {"a large pipe", {.stdinPipe = &big}, bigPath},
        {"a file", {.stdinPath = demo.c_str()}, demo},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList({"--no-raw-bytes", "-"}, dir.Path().string(), c.streams);
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        // A pipe and a file agree; the small one also with its fixture.
        EXPECT_EQ(run.out, EngineListing(c.program, "-", {1, 0}, true)) << c.what;
        if (c.program == demo) {
            EXPECT_EQ(run.out, test::ListingFixture("demo-no-raw-bytes.lst", "-")) << c.what;
        }
    }

    const Bytes one = {0x01};
    const struct {
        const char* what;
        Streams streams;
        std::string err;
    } refused[] = {
        {"a device", {.stdinPath = "/dev/null"}, "korpel-list: -: it is not a regular file or a pipe\n"},
        {"a short pipe", {.stdinPipe = &one}, "korpel-list: -: the file holds 1 byte, so it has no load address"},
    };
    for (const auto& c : refused) {
        const Outcome run = KorpelList({"-"}, dir.Path().string(), c.streams);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Peak memory of a shell command and everything it waited for, in KiB.
long PeakKilobytes(const std::string& command, int& status) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// A pipe is read as it comes, never held whole nor copied to a file first:
// with no temporary directory at all the listing of a large body is the
// file's, and the memory it takes does not grow with the body.
TEST(KorpelList, StreamsAPipeInFlatMemory) {
    TempDir dir;
    Bytes big = test::RandomBytes(8 * 1024 * 1024 + 2, 77);
    const std::string bigPath = dir.Write("big.prg", big);
    const std::string smallPath = dir.Write("small.prg", kDemo);
    const std::string tool = std::string("'") + KORPEL_LIST_PATH + "'";
    const std::string noTemporary = "TMPDIR=" + dir.File("none") + " ";
    // cmp -s: the two listings, of the pipe and of the file on standard
    // input, are identical byte for byte.
    int status = 0;
    PeakKilobytes("cmp -s <(cat '" + bigPath + "' | " + noTemporary + tool + " -) <(" + tool + " - <'" + bigPath +
                      "')",
                  status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the listings differ";

    const long small = PeakKilobytes("cat '" + smallPath + "' | " + tool + " - >/dev/null", status);
    EXPECT_EQ(status, 0);
    const long large = PeakKilobytes("cat '" + bigPath + "' | " + noTemporary + tool + " - >/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_LT(large - small, 4 * 1024) << small << " KiB for 14 bytes, " << large << " KiB for 8 MiB";

    // The analysed listing holds the body, from a pipe as from a file.
    const Outcome analysed = KorpelList({"--analyze", "--no-raw-bytes", "-"}, dir.Path().string(),
                                        {.stdinPipe = &kDemo});
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    listing::ListingOptions options;
    options.ShowRawBytes = 0;
    options.Analyze = 1;
    EXPECT_EQ(analysed.out, EngineListing(smallPath, "-", options, true));  // a pipe and a file agree
    const Outcome hinted = KorpelList({"--analyze", "--entry", "C010", "-"}, dir.Path().string(),
                                      {.stdinPipe = &kDemo});
    EXPECT_EQ(hinted.status, 2);
    EXPECT_EQ(hinted.err.rfind("korpel-list: -: ", 0), 0u) << hinted.err;
}

}  // namespace
}  // namespace korpel
