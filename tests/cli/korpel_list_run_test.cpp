// korpel-list --run, --unpack and --trace-run as a script uses them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "copier_program.h"
#include "format_files.h"
#include "korpel_list_run.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;

// 10 SYS 2061: prints "OK" through CHROUT, then jumps to itself.
const Bytes kPrinter = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00,
                        0xA9, 0x4F, 0x20, 0xD2, 0xFF, 0xA9, 0x4B, 0x20, 0xD2, 0xFF, 0x4C, 0x17, 0x08};

TEST(KorpelListRun, ReportsWhereTheProgramStoppedAndWhatItPrinted) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    const Outcome run = KorpelList({"--run", "p.prg"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("stopped at \\$0817 after [0-9]+ cycles: the instruction jumps to itself\n"
                                                     "registers: A=\\$4B X=\\$00 Y=\\$00 SP=\\$FD P=\\$30 \\(nv-Bdizc\\)\n"
                                                     "printed:\nOK\n"
                                                 "screen:\nOK\n")))
        << run.out;
    // --stop-at and --cycles end it earlier; --entry starts elsewhere.
    const Outcome at = KorpelList({"--run", "--stop-at=$0814", "p.prg"}, dir.Path());
    EXPECT_EQ(at.out.substr(0, 22), "stopped at $0814 after");
    EXPECT_NE(at.out.find("the stop address was reached\n"), std::string::npos) << at.out;
    const Outcome budget = KorpelList({"--run", "--cycles=3", "p.prg"}, dir.Path());
    EXPECT_NE(budget.out.find("the cycle budget of 3 cycles ran out"), std::string::npos) << budget.out;
    const Outcome entry = KorpelList({"--run", "--entry=$0812", "p.prg"}, dir.Path());
    EXPECT_NE(entry.out.find("printed:\nK\n"), std::string::npos) << entry.out;
}

// A run starts where PROGRAM starts, whatever --also lays around it (a JAM
// at the lowest address here), and a tune's run calls its init, as a
// player does, not its load address (another JAM).
TEST(KorpelListRun, StartsWhereTheProgramOrTheTunesInitStarts) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    // $C000: LDA #'O' / JSR CHROUT / JMP $C005.
    dir.Write("c.prg", {0x00, 0xC0, 0xA9, 0x4F, 0x20, 0xD2, 0xFF, 0x4C, 0x05, 0xC0});
    dir.Write("jam.bin", {0x02, 0x02, 0x02, 0x02});
    // $1000: JAM JAM JAM, then init at $1003: LDA #'I' / JSR CHROUT / RTS.
    test::SidFields tune;
    tune.init = 0x1003;
    tune.play = 0x1003;
    dir.Write("t.sid", test::SidTuneBytes(tune, {0x02, 0x02, 0x02, 0xA9, 0x49, 0x20, 0xD2, 0xFF, 0x60}));
    // A cartridge's CBM80 header, its cold start at $8009: LDA #'C' / JSR CHROUT / JMP $800E.
    Bytes rom = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0xA9, 0x43, 0x20, 0xD2, 0xFF, 0x4C, 0x0E, 0x80};
    rom.resize(0x2000, 0xFF);
    dir.Write("c.crt", test::CrtBytes({}, {{.image = rom}}));
    const struct {
        std::vector<std::string> args;
        const char* stop;
        const char* printed;
    } cases[] = {
        {{"--run", "c.crt"}, "stopped at \\$800E after [0-9]+ cycles: the instruction jumps to itself", "C"},
        {{"--run", "c.prg", "--also=jam.bin@$1000"}, "stopped at \\$C005 after [0-9]+ cycles: the instruction jumps to itself",
         "O"},
        // Below a BASIC program: its SYS line is read where it lies.
        {{"--run", "p.prg", "--also=jam.bin@$0400"}, "stopped at \\$0817 after [0-9]+ cycles: the instruction jumps to itself",
         "OK"},
        {{"--run", "t.sid"}, "stopped at \\$[0-9A-F]{4} after [0-9]+ cycles: the program (returned to BASIC|called BASIC's READY)", "I"},
        {{"--run", "--load-address=$0F00", "jam.bin", "--also=t.sid"}, "stopped at \\$0F00 after [0-9]+ cycles: .*JAM.*", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Outcome run = KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        // The report goes on with the screen; its head says where the run went.
        EXPECT_TRUE(std::regex_search(run.out, std::regex(std::string(c.stop) + "\nregisters: .*\nprinted:\n" + c.printed +
                                                          (*c.printed ? "\n" : "")),
                                      std::regex_constants::match_continuous))
            << run.out;
    }
}

// 10 SYS 2061: LDA #$01, STA $D020, INC $D020, then jumps to itself.
const Bytes kBorder = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00,
                       0xA9, 0x01, 0x8D, 0x20, 0xD0, 0xEE, 0x20, 0xD0, 0x4C, 0x15, 0x08};

// A watch stops at the instruction after the write; stop addresses and
// watches repeat, and whichever comes first stops the run.
TEST(KorpelListRun, WatchesAndStopAddressesStopTheRun) {
    TempDir dir;
    dir.Write("b.prg", kBorder);
    const struct {
        const char* options;
        const char* first;
    } kRuns[] = {
        // LDA # 2 cycles, STA abs 4, INC abs 6.
        {"--watch=$D020", "stopped at $0812 after 6 cycles: wrote $01 to $D020\n"},
        {"--watch=$D000-$D0FF", "stopped at $0812 after 6 cycles: wrote $01 to $D020\n"},
        {"--watch=$C000 --watch=$D020-$D020", "stopped at $0812 after 6 cycles: wrote $01 to $D020\n"},
        {"--stop-at=$0815 --stop-at=$0812", "stopped at $0812 after 6 cycles: the stop address was reached\n"},
        {"--stop-at=$0812 --watch=$D020", "stopped at $0812 after 6 cycles: wrote $01 to $D020\n"},
        {"--watch=$C000", "stopped at $0815 after 12 cycles: the instruction jumps to itself\n"},
    };
    for (const auto& run : kRuns) {
        std::vector<std::string> args = test::Words(std::string("--run ") + run.options + " b.prg");
        const Outcome out = KorpelList(args, dir.Path());
        EXPECT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.out.substr(0, out.out.find('\n') + 1), run.first) << run.options;
    }
}

TEST(KorpelListRun, TheWholeScreenFollowsTheReport) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    const Outcome run = KorpelList({"--run", "--screen", "p.prg"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t printed = run.out.find("printed:\n");
    ASSERT_NE(printed, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(printed), "printed:\nOK\nscreen:\nOK\n" + std::string(24, '\n'));
}

// Letters type the unshifted keys $41-$5A, braces name the others as
// printed: writes them.
TEST(KorpelListRun, KeysAreTypedAsPrintedWritesThem) {
    TempDir dir;
    // GETIN until RETURN, each key through CHROUT, then RTS.
    dir.Write("k.prg", {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00,
                        0x20, 0xE4, 0xFF, 0xF0, 0xFB, 0x20, 0xD2, 0xFF, 0xC9, 0x0D, 0xD0, 0xF4, 0x60});
    const Outcome run = KorpelList({"--run", "--keys=aZ{f1}{return}", "k.prg"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')).substr(run.out.find(':')), ": the program returned to BASIC")
        << run.out;
    EXPECT_NE(run.out.find("printed:\nAZ{f1}\n"), std::string::npos) << run.out;
}

TEST(KorpelListRun, TheTraceLogHasALineForEachInstruction) {
    TempDir dir;
    dir.Write("b.prg", kBorder);
    const Outcome run = KorpelList({"--run", "--trace-log=run.log", "b.prg"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(dir.File("run.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The registers before each: P as PHP pushes it, N from INC's $F2 (the
    // border's unused bits read as ones).
    EXPECT_EQ(log,
              "080D  A9 01     LDA #$01        A=00 X=00 Y=00 SP=FD P=30\n"
              "080F  8D 20 D0  STA VIC_BORDER  A=01 X=00 Y=00 SP=FD P=30\n"
              "0812  EE 20 D0  INC VIC_BORDER  A=01 X=00 Y=00 SP=FD P=30\n"
              "0815  4C 15 08  JMP L_0815      A=01 X=00 Y=00 SP=FD P=B0\n");
    // The user's names name it too; a log that cannot be written fails the
    // run, and no report is written.
    std::ofstream(dir.File("b.korpel")) << "korpel-project 1\nprogram b.prg\nlabel $0815 forever\n";
    const Outcome named = KorpelList({"--run", "--trace-log=named.log", "--project=b.korpel"}, dir.Path());
    EXPECT_EQ(named.status, 0) << named.err;
    std::ifstream again(dir.File("named.log"));
    const std::string namedLog((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_NE(namedLog.find("JMP forever"), std::string::npos) << namedLog;
    if (std::filesystem::exists("/dev/full")) {
        const Outcome full = KorpelList({"--run", "--trace-log=/dev/full", "b.prg"}, dir.Path());
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("/dev/full: No space left on device"), std::string::npos) << full.err;
        EXPECT_EQ(full.out, "");
    }
    const Outcome itself = KorpelList({"--run", "--trace-log=b.prg", "b.prg"}, dir.Path());
    EXPECT_EQ(itself.status, 1);
    EXPECT_NE(itself.err.find("b.prg: the trace log is the program file"), std::string::npos) << itself.err;
    const Outcome output = KorpelList({"--run", "--trace-log=r.txt", "-o", "r.txt", "b.prg"}, dir.Path());
    EXPECT_EQ(output.status, 1);
    EXPECT_NE(output.err.find("r.txt: the trace log is the output file"), std::string::npos) << output.err;
}

TEST(KorpelListRun, UsageErrors) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    const char* const kWrong[][2] = {
        {"--stop-at=$1000", "the option '--stop-at' needs '--run'"},
        {"--cycles=100", "the option '--cycles' needs '--run' or '--unpack'"},
        {"--save-program=x.prg", "the option '--save-program' needs '--unpack'"},
        {"--trace-run", "the option '--trace-run' needs '--analyze'"},
        {"--cycles=0", "invalid argument '0' for '--cycles': a number of cycles from 1 to 10^12 expected"},
        {"--keys=A", "the option '--keys' needs '--run'"},
        {"--disk=d.d64", "the option '--disk' needs '--run' or '--trace-run'"},
        {"--run --keys={nosuch}", "invalid argument for '--keys': '{nosuch}' names no PETSCII character"},
        {"--run --keys={$60}", "invalid argument for '--keys': no key types {$60}"},
        {"--watch=$D020", "the option '--watch' needs '--run'"},
        {"--screen", "the option '--screen' needs '--run'"},
        {"--trace-log=t.log", "the option '--trace-log' needs '--run'"},
        {"--run --watch=$D0FF-$D000", "invalid argument for '--watch': "},
        {"--run --watch=nowhere", "invalid argument for '--watch': "},
        {"--run --trace-log=", "the trace log file name is empty"},
        {"--run --analyze", "the option '--run' prints a report and takes no listing options"},
    };
    for (const auto& [options, message] : kWrong) {
        std::vector<std::string> args;
        std::string words = options;
        for (std::size_t at; (at = words.find(' ')) != std::string::npos; words.erase(0, at + 1)) args.push_back(words.substr(0, at));
        args.push_back(words);
        args.push_back("p.prg");
        const Outcome run = KorpelList(args, dir.Path());
        const std::string option = options;
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    const Outcome both = KorpelList({"--run", "--unpack", "p.prg"}, dir.Path());
    EXPECT_EQ(both.status, 2);
}

// A disk that cannot be read is named with the reason; a folder is a disk.
TEST(KorpelListRun, TheDiskOptionNamesWhatItCannotRead) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    const Outcome missing = KorpelList({"--run", "--disk=nosuch.d64", "p.prg"}, dir.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nosuch.d64"), std::string::npos) << missing.err;
    std::filesystem::create_directory(dir.Path() / "folder");
    const Outcome folder = KorpelList({"--run", "--disk=folder", "p.prg"}, dir.Path());
    EXPECT_EQ(folder.status, 0) << folder.err;
}

// The emulation is a C64: a program for another machine, found from the
// file or chosen, is not run, unpacked or traced; the drive's code neither.
TEST(KorpelListRun, AnotherMachineIsNotModelled) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    // The same program at $1001, where a VIC-20's BASIC starts: 10 SYS4109.
    Bytes vic = {0x01, 0x10, 0x0B, 0x10, 0x0A, 0x00, 0x9E, '4', '1', '0', '9', 0x00, 0x00, 0x00, 0x60};
    dir.Write("vic.prg", vic);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--run", "vic.prg"}, "korpel-list: vic.prg: the VIC-20 is not modelled (the emulation is a C64); "
                               "list it without running it\n"},
        {{"--unpack", "-o", "u.lst", "vic.prg"}, "korpel-list: vic.prg: the VIC-20 is not modelled"},
        {{"--analyze", "--trace-run", "vic.prg"}, "korpel-list: vic.prg: the VIC-20 is not modelled"},
        {{"--run", "--machine=pet", "p.prg"}, "korpel-list: p.prg: the PET is not modelled"},
        {{"--analyze", "--trace-run", "--machine=1541", "p.prg"},
         "korpel-list: p.prg: the 1541 drive is not modelled (the emulation is a C64); drive code is analysed "
         "without running it\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = KorpelList(c.args, dir.Path());
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("u.lst")));
    // The C64 chosen runs as before; the drive's code is listed as it is.
    EXPECT_EQ(KorpelList({"--run", "--machine=c64", "p.prg"}, dir.Path()).status, 0);
    const Outcome drive = KorpelList({"--analyze", "--machine=1541", "p.prg"}, dir.Path());
    EXPECT_EQ(drive.status, 0) << drive.err;
    EXPECT_NE(drive.out.find("\n; machine: 1541 drive (chosen)\n"), std::string::npos) << drive.out;
    // A machine Korpel does not know is a usage error.
    const Outcome unknown = KorpelList({"--machine=amiga", "p.prg"}, dir.Path());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("invalid argument 'amiga' for '--machine': one of c64, vic20, c128, plus4, c16, pet, "
                               "1541 expected"),
              std::string::npos)
        << unknown.err;
}

TEST(KorpelListRun, UnpackingAPlainProgramFailsAndWritesNothing) {
    TempDir dir;
    dir.Write("p.prg", kPrinter);
    const Outcome run = KorpelList({"--unpack", "--save-program=u.prg", "-o", "u.lst", "p.prg"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("korpel-list: p.prg: the program is not packed: stopped at $0817 after "), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("u.prg")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("u.lst")));
}

TEST(KorpelListRun, UnpacksListsAndSavesTheProgram) {
    TempDir dir;
    Bytes payload;
    dir.Write("packed.prg", test::CopierProgram(payload));
    const Outcome run =
        KorpelList({"--unpack", "--entry=$0800", "--save-program=u.prg", "packed.prg"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^; unpacked by running [0-9,]+ cycles: \\$C000-\\$C0FF, starts at \\$C000\n"
                                                      "\n; Disassembly of packed.prg\n\n\\*=\\$C000\n")))
        << run.out;
    Bytes expected = {0x00, 0xC0};
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(test::ReadAll(dir.File("u.prg")), std::string(expected.begin(), expected.end()));
    // The analysed listing takes the jump's target as its entry.
    const Outcome analysed = KorpelList({"--unpack", "--entry=$0800", "--analyze", "packed.prg"}, dir.Path());
    ASSERT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_NE(analysed.out.find("LDA #$31"), std::string::npos) << analysed.out;
}

TEST(KorpelListRun, TraceRunReportsCodeCopiedElsewhere) {
    TempDir dir;
    Bytes payload;
    dir.Write("packed.prg", test::CopierProgram(payload));
    const Outcome run = KorpelList({"--analyze", "--trace-run=100000", "packed.prg"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("; code also runs at $C000-$C004, copied from $0900\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("; code also runs at $0140-$014D, copied from $080F\n"), std::string::npos) << run.out;
}

// A snapshot resumes where it was caught: its registers, stack, memory and
// processor port, not a fresh machine's. The code at $C000 prints X, Y, the
// byte at $A000 and the byte PLA takes from the snapshot's stack, then
// jumps to itself:
//   C000 TXA / JSR $FFD2 / TYA / JSR $FFD2 / LDA $A000 / JSR $FFD2
//   C00E PLA / JSR $FFD2 / C012 JMP $C012
// $01=$36 banks BASIC out, so $A000 reads the RAM's 'B'; with BASIC in it
// would read the ROM. The vector CHROUT goes through is in the RAM. SP=$F0: PLA takes the 'S' at $01F1.
// At $C020 an RTS returns through the stack's $C03F to $C040, code no
// static rule can reach: INC $D020 / JMP $C040.
TEST(KorpelListRun, ASnapshotRunsFromItsRegistersMemoryAndPort) {
    TempDir dir;
    Bytes ram(0x10000, 0);
    const Bytes code = {0x8A, 0x20, 0xD2, 0xFF, 0x98, 0x20, 0xD2, 0xFF, 0xAD, 0x00, 0xA0,
                        0x20, 0xD2, 0xFF, 0x68, 0x20, 0xD2, 0xFF, 0x4C, 0x12, 0xC0};
    std::copy(code.begin(), code.end(), ram.begin() + 0xC000);
    ram[0xC020] = 0x60;
    const Bytes loop = {0xEE, 0x20, 0xD0, 0x4C, 0x40, 0xC0};
    std::copy(loop.begin(), loop.end(), ram.begin() + 0xC040);
    ram[0xA000] = 'B';
    ram[0x01F1] = 'S';
    ram[0x0326] = 0xCA;  // CHROUT goes through its RAM vector, at its default $F1CA
    ram[0x0327] = 0xF1;
    test::VsfFields f;
    f.a = 0x00, f.x = 'K', f.y = 'O', f.sp = 0xF0, f.p = 0x24, f.pc = 0xC000;
    f.portData = 0x36;
    dir.Write("state.vsf", test::VsfBytes(f, ram));
    const Outcome run = KorpelList({"--run", "state.vsf"}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("stopped at \\$C012 after [0-9]+ cycles: the instruction jumps to itself\n"
                                                     "registers: A=\\$53 X=\\$4B Y=\\$4F SP=\\$F1 P=\\$[0-9A-F]{2} \\(.*\\)\n"
                                                     "printed:\nKOBS\n"
                                                 "screen:\n[\\s\\S]*")))
        << run.out;
    // --entry starts at another address with the snapshot's state.
    const Outcome entry = KorpelList({"--run", "--entry=$C00E", "state.vsf"}, dir.Path());
    EXPECT_NE(entry.out.find("printed:\nS\n"), std::string::npos) << entry.out;

    // Tracing resumes there too: the RTS at the caught PC leads to $C040.
    f.pc = 0xC020;
    ram[0x01F1] = 0x3F;
    ram[0x01F2] = 0xC0;
    dir.Write("rts.vsf", test::VsfBytes(f, ram));
    const Outcome plain = KorpelList({"--analyze", "rts.vsf"}, dir.Path());
    const Outcome traced = KorpelList({"--analyze", "--trace-run=10000", "rts.vsf"}, dir.Path());
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(plain.out.find("JMP L_C040"), std::string::npos) << plain.out;
    EXPECT_NE(traced.out.find("JMP L_C040"), std::string::npos) << traced.out;

    // Unpacking a snapshot is refused: it resumes, it is not started.
    const Outcome unpack = KorpelList({"--unpack", "state.vsf"}, dir.Path());
    EXPECT_EQ(unpack.status, 1);
    EXPECT_NE(unpack.err.find("state.vsf: a snapshot is not unpacked: it resumes where it was caught"), std::string::npos)
        << unpack.err;
}

}  // namespace
}  // namespace korpel
