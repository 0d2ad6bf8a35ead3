// A listing written with -o replaces its file durably: the new text is
// synced to the disk before the temporary file (unnamed, or named where
// the file system has no unnamed files) takes the name, so a crash right
// after leaves the old file or the whole new one, never an empty one.
// The order of the system calls is watched with strace.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "disk_images.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::TempDir;

TEST(DurableOutput, TheReplacedFilesDataIsSyncedBeforeTheRename) {
    TempDir dir;
    if (test::RunTool("strace", {"-o", dir.File("probe.txt"), "true"}, dir).status != 0)
        GTEST_SKIP() << "strace (Debian package strace) is not installed or may not trace here";
    const std::string trace = dir.File("trace.txt");
    const std::string out = dir.File("out.lst");
    std::ofstream(out) << "the old listing\n";
    const test::ToolRun run = test::RunTool(
        // LeakSanitizer cannot work under ptrace: off for the traced run of
        // a sanitizer build (no effect on any other).
        "strace", {"-f", "-o", trace, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=openat,open,write,fsync,fdatasync,close,dup,dup2,dup3,fcntl,rename,renameat,renameat2,link,linkat",
                   KORPEL_LIST_PATH, "-o", out, test::ExamplePath("border-flash.prg")},
        dir);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(test::ReadAll(out).rfind("\n; Disassembly of ", 0), 0u) << test::ReadAll(out);

    // The temporary's descriptor and its copies (the stream writes through
    // a copy of its own), then the calls on them in order.
    std::ifstream lines(trace);
    std::string line;
    const std::regex opened(R"re(open(at)?\(.*"([^"]*\.korpel-[^"]*)".*O_CREAT.*\)\s*=\s*(\d+))re");
    const std::regex unnamed(R"re(open(at)?\(.*O_TMPFILE.*\)\s*=\s*(\d+))re");
    const std::regex copied(R"re((dup[23]?|fcntl)\((\d+),[^=]*\)\s*=\s*(\d+))re");
    const std::regex call(R"re((write|fsync|fdatasync|close)\((\d+)[,)].*=\s*(-?\d+))re");
    std::set<std::string> fds;
    std::string original, temporary;
    long lastWrite = -1, synced = -1, closed = -1, renamed = -1;
    for (long n = 0; std::getline(lines, line); ++n) {
        std::smatch m;
        if (original.empty()) {
            if (std::regex_search(line, m, opened)) {
                temporary = m[2];
                original = m[3];
                fds.insert(original);
            } else if (std::regex_search(line, m, unnamed)) {
                original = m[2];
                temporary = "/proc/self/fd/" + original;
                fds.insert(original);
            }
            continue;
        }
        const bool copies = line.find("fcntl") == std::string::npos || line.find("F_DUPFD") != std::string::npos;
        if (copies && std::regex_search(line, m, copied) && fds.count(m[2])) fds.insert(m[3]);
        if (std::regex_search(line, m, call) && fds.count(m[2])) {
            const std::string what = m[1];
            if (what == "write") lastWrite = n;
            if ((what == "fsync" || what == "fdatasync") && m[3] == "0") synced = n;
            if (what == "close" && m[2] == original) closed = n;
            if (what == "close") fds.erase(m[2]);
        }
        // The unnamed file is linked in (to a name of its own when the
        // target exists), then that name renamed over the target.
        const bool linked = line.find("link") != std::string::npos && line.find(temporary) != std::string::npos &&
                            line.find(") = 0") != std::string::npos;
        if (linked && line.find(out) != std::string::npos && line.find(out + ".korpel-") == std::string::npos)
            renamed = n;
        const std::regex linkedTo(R"re(link(at)?\(.*"([^"]*\.korpel-[^"]*)".*\)\s*=\s*0)re");
        if (linked && std::regex_search(line, m, linkedTo)) temporary = m[2];
        if (line.find("rename") != std::string::npos && line.find(temporary) != std::string::npos &&
            line.find(out) != std::string::npos)
            renamed = n;
    }
    const std::string calls = test::ReadAll(trace);
    ASSERT_FALSE(original.empty()) << "no temporary file beside " << out << ":\n" << calls;
    EXPECT_TRUE(temporary.rfind("/proc/", 0) != 0) << "not linked to a name of its own first:\n" << calls;
    ASSERT_GE(lastWrite, 0) << calls;
    ASSERT_GE(renamed, 0) << calls;
    EXPECT_GT(synced, lastWrite) << "the text is not synced after its last write:\n" << calls;
    EXPECT_LT(synced, renamed) << "the rename comes before the sync:\n" << calls;
    EXPECT_TRUE(closed < 0 || synced < closed) << calls;
}

}  // namespace
}  // namespace korpel
