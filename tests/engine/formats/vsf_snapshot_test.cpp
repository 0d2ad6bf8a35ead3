#include <gtest/gtest.h>

#include "format_files.h"
#include "format_listing.h"
#include "formats/format_file.h"

namespace korpel::test {
namespace {

// A program caught in its main loop: the snapshot's PC is inside it.
const char* const kProgram = R"(
* = $0810
loop    inc $d020
        jsr work
        jmp loop
work    lda $dc01
        rts
)";

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AcmeInstalled()) GTEST_SKIP() << "acme is not installed (scripts/install-deps.sh)";
        std::optional<Bytes> code = AcmeBytes(kProgram);
        ASSERT_TRUE(code);
        ram_.assign(0x10000, 0);
        std::copy(code->begin(), code->end(), ram_.begin() + 0x0810);
    }
    std::string Write(const VsfFields& f) { return dir_.Write("state.vsf", VsfBytes(f, ram_)); }
    TempDir dir_;
    Bytes ram_;
};

TEST_F(Snapshot, TheRamIsListedWithThePcAsEntry) {
    VsfFields f;
    f.pc = 0x0813;  // at the JSR
    const std::string path = Write(f);
    const std::string text = FormatListing(path);
    EXPECT_NE(text.find("; Disassembly of " + path + "\n; Machine: C64, snapshot format 2.0, written by VICE 3.7.1\n"
                        "; Registers: PC=$0813 A=$11 X=$22 Y=$33 SP=$F0 P=$24\n"
                        "; Processor port: $00=$2F $01=$37\n; Modules: MAINCPU C64MEM CIA1\n"
                        "; Seen instead of RAM, listed as data: BASIC ROM at $A000-$BFFF, I/O at $D000-$DFFF, "
                        "KERNAL ROM at $E000-$FFFF\n"
                        "; Zero page and stack at $0000-$01FF listed as data\n"),
              std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("SNAPSHOT_PC:\n"), std::string::npos);
    EXPECT_NE(text.find("JSR L_0819"), std::string::npos);
    EXPECT_NE(text.find("\n*=$0000\n"), std::string::npos);
}

TEST_F(Snapshot, AnOlderCpuModuleWithTheShortClock) {
    VsfFields f;
    f.cpuMinor = 1;
    f.pc = 0x0810;
    program::Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(Write(f), failure);
    ASSERT_TRUE(opened) << failure.detail;
    EXPECT_EQ(opened->AsSnapshot()->cpu.pc, 0x0810u);
    EXPECT_EQ(opened->AsSnapshot()->cpu.a, 0x11u);
}

// A second memory module (or CPU module) is no silent choice: the first is
// read, the RAM listed is its RAM, and a warning says so, once however
// many follow.
TEST_F(Snapshot, ASecondMemoryModuleIsAWarningAndTheFirstIsRead) {
    VsfFields f;
    Bytes bytes = VsfBytes(f, ram_);
    const std::size_t end = bytes.size();
    Bytes other(4 + 0x10000, 0x02);
    for (int i = 0; i < 3; ++i) {
        const Bytes again = VsfModule("C64MEM", 0, 0, other);
        bytes.insert(bytes.end(), again.begin(), again.end());
    }
    const Bytes cpuAgain = VsfModule("MAINCPU", 1, 2, Bytes(23, 0));
    bytes.insert(bytes.end(), cpuAgain.begin(), cpuAgain.end());
    const std::string path = dir_.Write("twice.vsf", bytes);
    program::Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(path, failure);
    ASSERT_TRUE(opened) << failure.detail;
    std::vector<std::string> warnings;
    for (const program::Notice& n : opened->warnings) warnings.push_back(n.detail);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind(path + ": its C64 memory module \"C64MEM\" comes again at offset " + std::to_string(end) +
                                    "; the first, at offset ",
                                0),
              0u)
        << warnings[0];
    EXPECT_NE(warnings[1].find("its main CPU module \"MAINCPU\" comes again"), std::string::npos) << warnings[1];
    EXPECT_EQ(opened->AsSnapshot()->cpu.a, 0x11u);
    EXPECT_NE(FormatListing(path).find("JSR L_0819"), std::string::npos) << "the first module's RAM";
}

TEST_F(Snapshot, AnotherMachineOrAMissingModuleIsAClearError) {
    struct Case {
        const char* what;
        void (*change)(VsfFields&);
        void (*cut)(Bytes&);
        const char* message;
    };
    auto none = [](VsfFields&) {};
    auto keep = [](Bytes&) {};
    const Case cases[] = {
        {"another machine", [](VsfFields& f) { f.machine = "VIC20"; }, keep,
         "it is a snapshot of the machine \"VIC20\", not of the C64"},
        {"no memory", [](VsfFields& f) { f.withMemory = false; }, keep, "it holds no C64 memory module (C64MEM)"},
        {"no CPU", [](VsfFields& f) { f.withCpu = false; }, keep, "it holds no main CPU module (MAINCPU)"},
        {"magic", none, [](Bytes& b) { b[0] = 'X'; }, "it is no emulator snapshot"},
        {"cut short", none, [](Bytes& b) { b.resize(b.size() - 40000); }, "is cut short"},
        {"module size too small", none, [](Bytes& b) { PutLE32(b, 0x3A + 0x12, 4); },
         "gives a size of 4, below its own header"},
        {"header cut short", none, [](Bytes& b) { b.resize(0x20); }, "its header is cut short"},
    };
    for (const Case& c : cases) {
        VsfFields f;
        c.change(f);
        Bytes bytes = VsfBytes(f, ram_);
        c.cut(bytes);
        const std::string path = dir_.Write("bad.vsf", bytes);
        program::Notice failure;
        EXPECT_FALSE(formats::OpenFormatFile(path, failure)) << c.what;
        EXPECT_EQ(failure.detail.rfind(path + ": ", 0), 0u) << c.what;
            EXPECT_NE(failure.detail.find(c.message), std::string::npos) << c.what << ": " << failure.detail;
    }
}

}  // namespace
}  // namespace korpel::test
