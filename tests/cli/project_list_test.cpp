// korpel-list --project and --import-labels, run as a script would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "c64/device_comments.h"
#include "korpel_list_run.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "project/project_program.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;
using test::KorpelList;
using test::Outcome;
using test::TempDir;

// examples/hello-irq.prg: a BASIC line, code, an IRQ routine, "HELLO, WORLD".
Bytes HelloIrq() {
    const std::string file = test::ReadAll(KORPEL_EXAMPLES_DIR "/hello-irq.prg");
    return Bytes(file.begin(), file.end());
}

void WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name), std::ios::binary) << text;
}

const char* const kProject =
    "korpel-project 1\n"
    "program hello.prg\n"
    "text $082D-$0838\n"
    "label $0827 irq\n"
    "label $D020 border\n"
    "comment $0827 flash the border\n"
    "note $0827 The interrupt routine.\n";

TEST(KorpelListProject, ListsTheProgramWithItsMarksNamesCommentsAndNotes) {
    TempDir dir;
    dir.Write("hello.prg", HelloIrq());
    WriteText(dir, "hello.korpel", kProject);
    const Outcome run = KorpelList({"--project=hello.korpel", "--no-raw-bytes"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* line : {"border = $D020\n", "; The interrupt routine.\nirq:\n",
                             "0827  INC border              ; flash the border\n", "LDA #<irq\n",
                             "082D  !pet \"hello, world\"\n", "0839  !byte $0D,$00"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    // The same text as the engine writes for the project's options.
    program::ProgramImage image;
    image.FileName = "hello.prg";
    const Bytes file = HelloIrq();
    image.LoadAddress = file[0] | file[1] << 8;
    image.Body = Bytes(file.begin() + 2, file.end());
    std::string error;
    listing::ListingOptions options;
    options.ShowRawBytes = 0;
    std::vector<std::string> warnings;
    const auto project = project::ParseProject(kProject, "hello.korpel", error);
    ASSERT_TRUE(project && project::ApplyProject(*project, "hello.korpel", image.LoadAddress, image.BodyLength(),
                                                 false, options, warnings, error));
    options.ShowRawBytes = 0;
    program::StringSink sink;
    listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
    EXPECT_EQ(run.out, sink.text);

    // The label file holds the user's names, also those outside the body.
    const Outcome labels = KorpelList({"--project=hello.korpel", "--labels=hello.lbl"}, dir.Path());
    EXPECT_EQ(labels.status, 0) << labels.err;
    EXPECT_EQ(test::ReadAll(dir.File("hello.lbl")),
              "al C:080f .L_080F\nal C:081a .L_081A\nal C:0827 .irq\nal C:082d .L_082D\nal C:d020 .border\n");

    // The program is found beside the project, wherever korpel-list runs.
    std::filesystem::create_directory(dir.File("elsewhere"));
    const Outcome away = KorpelList({"--project=../hello.korpel", "--no-raw-bytes"}, dir.File("elsewhere"));
    EXPECT_EQ(away.status, 0) << away.err;
    EXPECT_NE(away.out.find("irq:"), std::string::npos);
}

TEST(KorpelListProject, SourceCarriesTheProjectAndAssemblesToTheSameBytes) {
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) missing";
    TempDir dir;
    dir.Write("hello.prg", HelloIrq());
    WriteText(dir, "hello.korpel", std::string(kProject) + "words $0839-$083A\n");
    const Outcome run = KorpelList({"--project=hello.korpel", "--syntax=acme", "-o", "hello.asm"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string source = test::ReadAll(dir.File("hello.asm"));
    for (const char* line : {"irq:\n", "!pet \"hello, world\"", "!word $000D", "; The interrupt routine.\n"})
        EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
    const std::string command = "cd '" + dir.Path().string() + "' && acme --format cbm -o again.prg hello.asm";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadAll(dir.File("again.prg")), test::ReadAll(dir.File("hello.prg")));
}

// Operands as the project writes them, constants, and who refers to each
// label; a form that cannot give the bytes is a warning and leaves its
// operand as it was.
TEST(KorpelListProject, OperandFormsConstantsAndReferences) {
    TempDir dir;
    dir.Write("hello.prg", HelloIrq());
    WriteText(dir, "hello.korpel", std::string(kProject) +
                                       "constant NOTHING 0\n"
                                       "operand $080D NOTHING\n"
                                       "operand $0814 decimal\n"
                                       "operand $081D WHITE\n");
    const Outcome run = KorpelList({"--project=hello.korpel", "--no-raw-bytes", "--references"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "korpel-list: warning: hello.korpel:11: the operand form \"WHITE\" at $081D is refused: "
                       "WHITE is $01, not the operand's address $0314\n");
    for (const char* line : {"NOTHING = 0\n", "080D  LDX #NOTHING\n", "0814  JSR 65490\n",
                             "irq:      ; from LDA $081B, LDA $0820\n", "081D  STA CINV\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // The source carries the references too, and still assembles to the same bytes.
    const Outcome source = KorpelList({"--project=hello.korpel", "--syntax=acme", "--references", "-o", "hello.asm"}, dir.Path());
    ASSERT_EQ(source.status, 0) << source.err;
    const std::string text = test::ReadAll(dir.File("hello.asm"));
    EXPECT_NE(text.find("irq:      ; from LDA $081B, LDA $0820\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; Options: --syntax acme --references"), std::string::npos) << text;
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) missing";
    ASSERT_EQ(std::system(("cd '" + dir.Path().string() + "' && acme --format cbm -o again.prg hello.asm").c_str()), 0);
    EXPECT_EQ(test::ReadAll(dir.File("again.prg")), test::ReadAll(dir.File("hello.prg")));
}

TEST(KorpelListProject, ErrorsNameTheProjectFileAndNothingIsListed) {
    TempDir dir;
    dir.Write("hello.prg", HelloIrq());
    const struct {
        std::string text;
        int status;
        std::string error;
    } cases[] = {
        {"korpel-project 1\nprogram hello.prg\nfrobnicate\n", 1,
         "korpel-list: hello.korpel:3: unknown statement \"frobnicate\"\n"},
        {"korpel-project 2\nprogram hello.prg\n", 1,
         "korpel-list: hello.korpel:1: the project is of version 2: it needs a newer Korpel\n"},
        {"korpel-project 1\nprogram gone.prg\n", 1, "gone.prg"},
        {"korpel-project 1\nprogram hello.prg\ncode $0800-$0810\n", 1,
         "korpel-list: hello.korpel:3: code range $0800-$0810 lies outside the program's body: the body covers "
         "$0801-$083A\n"},
    };
    for (const auto& c : cases) {
        WriteText(dir, "hello.korpel", c.text);
        const Outcome run = KorpelList({"--project", "hello.korpel", "-o", "out.txt"}, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.text;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
    }
    WriteText(dir, "hello.korpel", kProject);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--project=hello.korpel", "hello.prg"},
                                                 {"--project=hello.korpel", "--entry=$080D"},
                                                 {"--import-labels=x.lbl", "hello.prg"}})
        EXPECT_EQ(KorpelList(args, dir.Path()).status, 2) << args[1];
}

TEST(KorpelListProject, AChangedProgramIsAWarningAndMarksThatNoLongerFitAreDropped) {
    TempDir dir;
    Bytes shorter = HelloIrq();
    shorter.resize(shorter.size() - 8);
    dir.Write("hello.prg", shorter);
    WriteText(dir, "hello.korpel", std::string(kProject) + "sha256 " + std::string(64, '0') + "\n");
    const Outcome run = KorpelList({"--project=hello.korpel"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "korpel-list: warning: hello.korpel: hello.prg has changed since the project was saved\n"
              "korpel-list: warning: hello.korpel:3: text range $082D-$0838 no longer lies in the program's body, "
              "and is dropped\n");
    EXPECT_NE(run.out.find("irq:"), std::string::npos);
}

TEST(KorpelListProject, ImportsTheLabelFilesOfViceAcme64tassAndLd65) {
    TempDir dir;
    dir.Write("hello.prg", HelloIrq());
    WriteText(dir, "acme.lbl", "\n\nal C:0827 .irq\nal C:082d .message\n");
    WriteText(dir, "tass.lbl", "al 0827 .irq\nal 082d .message\n");
    WriteText(dir, "ld65.lbl", "al 000827 .irq\nal 000827 .__IRQ_RUN__\nal 00082D .message\n");
    for (const char* file : {"acme.lbl", "tass.lbl", "ld65.lbl"}) {
        const Outcome run = KorpelList({"--analyze", std::string("--import-labels=") + file, "hello.prg"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\nirq:\n0827"), std::string::npos) << file << run.out;
        EXPECT_NE(run.out.find("LDA message,X"), std::string::npos) << file;
    }
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"al C:0827 .irq\nbreak 0827\n", "korpel-list: bad.lbl:2: not a VICE label line (\"al C:c00e .name\")\n"},
        {"al C:08z7 .irq\n", "korpel-list: bad.lbl:1: \"C:08z7\" is no address\n"},
        {"al 010000 .far\n", "korpel-list: bad.lbl:1: the address $010000 lies above $FFFF\n"},
        {"al C:0827 .lda\n", "korpel-list: bad.lbl:1: the name \"lda\" is a mnemonic, register or directive of an assembler\n"},
        {"al C:0827 .x\nal C:0828 .X2\nal C:0829 .IRQ\nal C:082a .irq\n", "korpel-list: bad.lbl:1: the name \"x\" is a mnemonic, register or directive of an assembler\n"},
        {"al C:0827 .irq\nal C:082a .IRQ\n", "korpel-list: bad.lbl:2: the name \"IRQ\" is given to $0827 already\n"},
    };
    for (const auto& c : bad) {
        WriteText(dir, "bad.lbl", c.text);
        const Outcome run = KorpelList({"--analyze", "--import-labels=bad.lbl", "hello.prg"}, dir.Path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace korpel

namespace korpel {
namespace {

// A project's sprites and characters, hires and multicolour, as korpel-list
// lists them and writes them as source that gives the file back.
TEST(KorpelListProject, GraphicsMarksInTheListingAndTheSource) {
    TempDir dir;
    Bytes file = {0x00, 0x30, 0x60};
    for (int i = 0; i < 64 + 64 + 16; ++i) file.push_back(static_cast<std::uint8_t>(i * 29));
    dir.Write("gfx.prg", file);
    std::ofstream(dir.File("gfx.korpel"), std::ios::binary) << "korpel-project 1\n"
                                                                "program gfx.prg\n"
                                                                "sprites $3001-$3040\n"
                                                                "sprites-mc $3041-$3080\n"
                                                                "chars $3081-$3088\n"
                                                                "chars-mc $3089-$3090\n";
    const Outcome run = KorpelList({"--project=gfx.korpel"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"; sprite 0 at $3001\n3001  00 1D 3A       !byte %00000000,%00011101,%00111010\n",
                             "; multicolour sprite 0 at $3041\n", "; character 0 at $3081\n",
                             "; multicolour character 0 at $3089\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const Outcome source = KorpelList({"--project=gfx.korpel", "--syntax=64tass"}, dir.Path());
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_NE(source.out.find("; multicolour character 0 at $3089\n"), std::string::npos) << source.out;
}

// Split tables marked by hand: the routines they hold are code and each
// table byte names its routine; what is wrong with the two ranges is an
// error naming the line.
TEST(KorpelListProject, SplitTablesMarkedByHandLeadToTheirRoutines) {
    TempDir dir;
    // RTS / $1009, $100D low then high / $1011-1, $1015-1 low then high /
    // INC $D020 RTS / DEC $D020 RTS / INC $D021 RTS / DEC $D021 RTS
    dir.Write("t.prg", Bytes{0x00, 0x10, 0x60, 0x09, 0x0D, 0x10, 0x10, 0x10, 0x14, 0x10, 0x10, 0xEE, 0x20, 0xD0, 0x60,
                             0xCE, 0x20, 0xD0, 0x60, 0xEE, 0x21, 0xD0, 0x60, 0xCE, 0x21, 0xD0, 0x60});
    const std::string lines =
        "1001  09             !byte <L_1009\n"
        "1002  0D             !byte <L_100D\n"
        "1003  10             !byte >L_1009\n"
        "1004  10             !byte >L_100D\n"
        "1005  10             !byte <(L_1011-1)\n"
        "1006  14             !byte <(L_1015-1)\n"
        "1007  10             !byte >(L_1011-1)\n"
        "1008  10             !byte >(L_1015-1)\n"
        "L_1009:\n"
        "1009  EE 20 D0       INC VIC_BORDER";
    for (const char* table : {"split $1001-$1002 $1003-$1004\n", "split-hl $1003-$1004 $1001-$1002\n"}) {
        WriteText(dir, "t.korpel", std::string("korpel-project 1\nprogram t.prg\n") + table + "split-rts $1005-$1006 $1007-$1008\n");
        const Outcome run = KorpelList({"--project=t.korpel"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(lines), std::string::npos) << table << run.out;
        for (const char* label : {"L_100D:\n100D  CE", "L_1011:\n1011  EE", "L_1015:\n1015  CE"})
            EXPECT_NE(run.out.find(label), std::string::npos) << label << "\n" << run.out;
    }
    const struct {
        const char* statement;
        const char* error;
    } wrong[] = {
        {"split $1001-$1002 $1003-$1005", "korpel-list: t.korpel:3: \"split\": the ranges $1001-$1002 and $1003-$1005 differ in length (2 and 3 bytes)\n"},
        {"split-rts $1001-$1004 $1003-$1006", "korpel-list: t.korpel:3: \"split-rts\": the ranges $1001-$1004 and $1003-$1006 overlap\n"},
        {"split $1001-$1002 $1100-$1101",
         "korpel-list: t.korpel:3: split range $1100-$1101 lies outside the program's body: the body covers $1000-$1018\n"},
    };
    for (const auto& w : wrong) {
        WriteText(dir, "t.korpel", std::string("korpel-project 1\nprogram t.prg\n") + w.statement + "\n");
        const Outcome run = KorpelList({"--project=t.korpel"}, dir.Path());
        EXPECT_EQ(run.status, 1) << w.statement;
        EXPECT_EQ(run.err, w.error);
        EXPECT_EQ(run.out, "");
    }
}

// Code that runs elsewhere: listed at its run address inside the
// pseudo-PC block, its labels the run address's, a jump into it named.
TEST(KorpelListProject, CodeThatRunsElsewhereIsListedWhereItRuns) {
    TempDir dir;
    // JMP $C000 / then, to run at $C000: LDA #$01, STA $D020, JMP $C005,
    // JSR $C00B, RTS
    dir.Write("m.prg", Bytes{0x00, 0x10, 0x4C, 0x00, 0xC0, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x4C, 0x05, 0xC0, 0x20, 0x0B, 0xC0, 0x60});
    WriteText(dir, "m.korpel", "korpel-project 1\nprogram m.prg\nruns $1003-$100E $C000\ncode $100B-$100E\n");
    const Outcome run = KorpelList({"--project=m.korpel"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string lines =
        "1000  4C 00 C0       JMP L_C000\n"
        "!pseudopc $C000 {\n"
        "L_C000:\n"
        "C000  A9 01          LDA #$01\n"
        "C002  8D 20 D0       STA VIC_BORDER          ; VIC Screen border colour.\n"
        "L_C005:\n"
        "C005  4C 05 C0       JMP L_C005\n"
        "C008  20 0B C0       JSR L_C00B\n"
        "L_C00B:\n"
        "C00B  60             RTS\n";
    EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("}"), std::string::npos) << run.out;
    WriteText(dir, "m.korpel", "korpel-project 1\nprogram m.prg\nruns $1003-$1010 $C000\n");
    const Outcome outside = KorpelList({"--project=m.korpel"}, dir.Path());
    EXPECT_EQ(outside.status, 1);
    EXPECT_EQ(outside.err,
              "korpel-list: m.korpel:3: runs range $1003-$1010 lies outside the program's body: the body covers $1000-$100E\n");
}

// Marks, comments and notes that start inside a data line split it there; a
// comment or a note inside an instruction is a warning naming its line.
TEST(KorpelListProject, MarksCommentsAndNotesStartAnywhereInData) {
    TempDir dir;
    // LDA #$00, JSR $1006, RTS, RTS; 32 zeros; 48 bytes of $FF; "HELLO".
    Bytes file = {0x00, 0x10, 0xA9, 0x00, 0x20, 0x06, 0x10, 0x60, 0x60};
    for (int i = 0; i < 32 + 48; ++i) file.push_back(i < 32 ? 0x00 : 0xFF);
    for (std::uint8_t b : {0x48, 0x45, 0x4C, 0x4C, 0x4F}) file.push_back(b);
    dir.Write("split.prg", file);
    WriteText(dir, "split.korpel",
              "korpel-project 1\n"
              "program split.prg\n"
              "data $100F-$1012\n"
              "sprites $1017-$1056\n"
              "comment $100B in the fill\n"
              "note $1014 a note\n"
              "comment $1003 inside the jsr\n"
              "note $1001 inside the lda\n");
    const Outcome run = KorpelList({"--project=split.korpel"}, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1006  60             RTS\n\n\n"
                           "1007  00 00 00 00    !byte $00,$00,$00,$00\n"
                           "100B  00 00 00 00    !byte $00,$00,$00,$00   ; in the fill\n"
                           "100F  00 00 00 00    !byte $00,$00,$00,$00\n"
                           "1013  00             !byte $00\n"
                           "; a note\n"
                           "1014  00 00 00       !byte $00,$00,$00\n"
                           "; sprite 0 at $1017\n"
                           "1017  00 00 00       !byte %00000000,%00000000,%00000000\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "korpel-list: warning: split.korpel:7: the comment at $1003 lies inside JSR $1006 at $1002\n"
                       "korpel-list: warning: split.korpel:8: the note at $1001 lies inside LDA #$00 at $1000\n");
    if (std::system("command -v acme >/dev/null 2>&1") != 0) GTEST_SKIP() << "acme (Debian package acme) missing";
    const Outcome source = KorpelList({"--project=split.korpel", "--syntax=acme", "-o", "split.asm"}, dir.Path());
    ASSERT_EQ(source.status, 0) << source.err;
    const std::string command = "cd '" + dir.Path().string() + "' && acme --format cbm -o again.prg split.asm";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadAll(dir.File("again.prg")), test::ReadAll(dir.File("split.prg")));
}

}  // namespace
}  // namespace korpel
