// korpel-list --syntax --verify: the source's first line run by the installed
// assembler, without a shell, in a private directory, and what comes out
// compared with the program file. Stand-in assemblers on a PATH of the
// test's own say what they were given and write what the test wants.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;
using test::Words;

// Runs korpel-list with --verify against the real ACME where it is installed, and otherwise
// against small shell scripts that pose as assemblers. A test writes such a script into its own
// bin directory, puts that on the PATH through Variable, and steers it by environment variables
// that the tool's child processes inherit. The script records how it was called and copies a
// prepared file as its output, so each verdict can be provoked at will. Status 0 means verified, 1
// a difference or a failed assembler, 3 an assembler that is not there, and 2 wrong usage.
const Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};

// Sets an environment variable for the runs of one test, and puts it back.
class Variable {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. A value of nullopt removes the variable, which is different from setting it to an
    // empty text.
    Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Objects in one scope are destroyed in reverse order, so a variable set twice in nested
    // scopes gets back its outer value first and its original one last.
    ~Variable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set before, so that the destructor removes it again.
    std::optional<std::string> old_;
};

// An assembler that writes down its directory, the directory's mode and its
// arguments, then fails when asked to or writes the file it is told to as
// its "-o" output.
void WriteStandIn(const TempDir& dir, const std::string& name) {
    const std::string path = dir.File("bin/" + name);
    std::filesystem::create_directories(dir.File("bin"));
    // The script first records its directory, that directory's mode and its arguments, one to a
    // line. It then looks for the word after -o, and either fails with status 2 or copies the
    // prepared file there. The failure comes after the recording, so the call is on record in both
    // cases.
    std::ofstream(path) << "#!/bin/sh\n"
                           "{ pwd; stat -c %a .; printf '%s\\n' \"$@\"; } > \"$KORPEL_TEST_ARGS\"\n"
                           "out=\n"
                           "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                           "if [ -n \"$KORPEL_TEST_FAIL\" ]; then echo \"error: $KORPEL_TEST_FAIL\"; exit 2; fi\n"
                           "cat \"$KORPEL_TEST_WRITES\" > \"$out\"\n";
    ::chmod(path.c_str(), 0755);
}

// Only text ended by a newline counts as a line: "a\nb\n" gives two, and a last piece without a
// newline is dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(KorpelListVerify, TheInstalledAssemblerReassemblesTheSource) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) missing";
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    // The run without --verify supplies the expected source: verifying must not change what is
    // printed.
    const Outcome plain = KorpelList(Words("--syntax acme demo.prg"), dir.Path());
    const Outcome run = KorpelList(Words("--syntax acme --verify demo.prg"), dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The 16 bytes count the whole program file, two of load address and 14 of body.
    EXPECT_EQ(run.err, "korpel-list: verified: ACME reassembles the source to the program's 16 bytes\n");
    EXPECT_EQ(run.out, plain.out);
}

TEST(KorpelListVerify, TheCommandRunsWithoutAShellInAPrivateDirectoryThatGoesAway) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    WriteStandIn(dir, "java");
    dir.Write("KickAss.jar", {});
    // The system directories stay on the PATH because the script itself calls stat and cat.
    const Variable path("PATH", dir.File("bin") + ":/usr/bin:/bin");
    const Variable jar("KICKASS_JAR", dir.File("KickAss.jar"));
    const Variable args("KORPEL_TEST_ARGS", dir.File("args"));
    const Variable writes("KORPEL_TEST_WRITES", dir.File("demo.prg"));
    const Variable fail("KORPEL_TEST_FAIL", std::nullopt);
    const Outcome run = KorpelList(Words("--syntax kickass --verify -o demo.asm demo.prg"), dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "korpel-list: verified: Kick Assembler reassembles the source to the program's 16 bytes\n");
    const std::vector<std::string> said = Lines(test::ReadAll(dir.File("args")));
    // The directory, its mode and five arguments. The test stops here otherwise, since the checks
    // below index into the lines.
    ASSERT_EQ(said.size(), 7u);
    // The first line's command word for word, SOURCE and PROGRAM its own files.
    EXPECT_EQ(std::vector<std::string>(said.begin() + 2, said.end()),
              (std::vector<std::string>{"-jar", dir.File("KickAss.jar"), "source.asm", "-o", "program.prg"}));
    EXPECT_EQ(said[1], "700");
    EXPECT_NE(said[0], dir.Path().string());
    // The recorded directory was private to its owner while the assembler ran and must be gone
    // once the tool has ended.
    EXPECT_FALSE(std::filesystem::exists(said[0]));
    // The source was written all the same.
    EXPECT_EQ(test::ReadAll(dir.File("demo.asm")).rfind("// java -jar KickAss.jar SOURCE -o PROGRAM\n", 0), 0u);
}

TEST(KorpelListVerify, AnAssemblerThatIsNotInstalledIsSaidPlainlyWithExitStatusThree) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    std::filesystem::create_directories(dir.File("bin"));
    {
        // Only the empty bin is searched, so an ACME installed on the machine is not found. The
        // block ends the change before the next case sets its own PATH.
        const Variable path("PATH", dir.File("bin"));
        const Outcome run = KorpelList(Words("--syntax acme --verify -o demo.a demo.prg"), dir.Path());
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err, "korpel-list: not verified: ACME is not installed (acme is not on the PATH)\n");
        // A missing assembler prevents the check, not the output; the source asked for with -o is
        // still written.
        EXPECT_TRUE(std::filesystem::exists(dir.File("demo.a")));
    }
    // ca65's line runs two programs; both must be there before either runs.
    WriteStandIn(dir, "ca65");
    {
        const Variable path("PATH", dir.File("bin"));
        const Variable args("KORPEL_TEST_ARGS", dir.File("args"));
        const Outcome run = KorpelList(Words("--syntax ca65 --verify demo.prg"), dir.Path());
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("ca65 is not installed (ld65 is not on the PATH)"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("args")));
    }
    // Java without the assembler's .jar.
    WriteStandIn(dir, "java");
    const Variable path("PATH", dir.File("bin") + ":/usr/bin:/bin");
    // With java present and this variable unset, only the missing .jar can be the reason for the
    // refusal.
    const Variable jar("KICKASS_JAR", std::nullopt);
    const Outcome run = KorpelList(Words("--syntax kickass --verify demo.prg"), dir.Path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("not verified: Kick Assembler is not installed (KickAss.jar is not in $KICKASS_JAR"),
              std::string::npos)
        << run.err;
}

TEST(KorpelListVerify, ADifferenceIsNamedByTheProgramsAddressAndAFailureShowsWhatTheAssemblerSaid) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    WriteStandIn(dir, "acme");
    const Variable path("PATH", dir.File("bin") + ":/usr/bin:/bin");
    const Variable args("KORPEL_TEST_ARGS", dir.File("args"));
    const Variable writes("KORPEL_TEST_WRITES", dir.File("made.prg"));
    const struct {
        Bytes made;
        const char* message;
    } cases[] = {
        // The file's offset 5 is the body's third byte: $C000 + 3.
        {{0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0F, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD},
         "not verified: ACME's file differs from the program first at $C003 ($0F where the program has $0E)"},
        {{0x01, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD},
         "not verified: ACME's file has the load address $C001, the program $C000"},
        {{0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D, 0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02},
         "not verified: ACME wrote 15 bytes, the program has 16; the shorter is the start of the longer"},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, so the variable naming it can stay as it is.
        dir.Write("made.prg", c.made);
        const Outcome run = KorpelList(Words("--syntax acme --verify demo.prg"), dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "korpel-list: " + std::string(c.message) + "\n");
    }
    const Variable fail("KORPEL_TEST_FAIL", "no such label");
    const Outcome run = KorpelList(Words("--syntax acme --verify demo.prg"), dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korpel-list: not verified: acme failed with exit status 2\nerror: no such label\n");
}

TEST(KorpelListVerify, NeedsTheSyntax) {
    TempDir dir;
    dir.Write("demo.prg", kDemo);
    // Without --syntax there is no source to assemble, so the option alone is wrong usage.
    const Outcome run = KorpelList(Words("--verify demo.prg"), dir.Path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the option '--verify' needs '--syntax'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace korpel
