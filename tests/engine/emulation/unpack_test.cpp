// Unpacking programs packed by small packers of our own, written for ACME
// after the shapes of real crunchers, compared byte for byte with the
// original program file: a relocating stack-page copier; an RLE decruncher
// under the BASIC ROM that flashes the border and ends with the RTS trick;
// an LZ decruncher in the zero page, with or without a border effect,
// ending with BASIC's RUN (relinked or not), a JMP, or RUN typed for
// BASIC; a backward LZ decruncher in the stack
// page that moves its data next to the screen's last cell, steps that cell
// while it works and writes the program from its end down. Each packs a
// program of 845 bytes and one of 103; the RUN-ending ones also a BASIC
// program without machine code; and pairs of them pack twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pack_program.h"
#include "emulation/unpack.h"

namespace korpel {
namespace {

using test::Bytes;
using test::TempDir;

Bytes BodyOf(const Bytes& file) { return Bytes(file.begin() + 2, file.end()); }

std::optional<Bytes> Pack(const TempDir& dir, const std::string& packer, const Bytes& original,
                          const std::string& defines = "", unsigned entry = 2061) {
    return test::PackProgram(dir, packer, original, defines, entry);
}

struct Shape {
    const char* name;
    const char* packer;
    const char* defines;
    bool basicRun;  // ends with BASIC's RUN, so packs a BASIC program too
};

const Shape kShapes[] = {
    {"a copier in the stack page", "stack_copier.s", "", false},
    {"RLE under the BASIC ROM, the RTS trick", "rle_packer.s", "", false},
    {"LZ in the zero page, RUN", "lz_packer.s", "", true},
    {"LZ in the zero page, relinked, RUN", "lz_packer.s", "-DRELINK=1", true},
    {"LZ in the zero page, border effect, JMP", "lz_packer.s", "-DEFFECT=1 -DEXIT_JMP=1", false},
    {"LZ in the zero page, its data under the KERNAL, border effect, JMP", "lz_packer.s",
     "-DDATA_AT=61440 -DEFFECT=1 -DEXIT_JMP=1", false},
    {"LZ in the zero page, RUN typed into the keyboard buffer", "lz_packer.s", "-DEXIT_KEYS=1", true},
    {"backward LZ in the stack page, screen effect, JMP", "backward_packer.s", "", false},
    {"backward LZ in the stack page, screen effect, RUN", "backward_packer.s", "-DBASIC_RUN=1", true},
};

class Unpacking : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::AcmeInstalled()) GTEST_SKIP() << "acme is not installed";
        for (const char* source : {"original.s", "small.s", "basic.s"}) {
            const auto program = test::AssemblePacker(dir_, source);
            ASSERT_TRUE(program) << source;
            programs_.push_back(*program);
        }
    }
    static emulation::UnpackResult UnpackFile(const Bytes& file, const emulation::UnpackRequest& request = {}) {
        return emulation::Unpack(static_cast<std::uint16_t>(file[0] | file[1] << 8), BodyOf(file), request);
    }
    const Bytes& Original() const { return programs_[0]; }
    const Bytes& Small() const { return programs_[1]; }
    const Bytes& Basic() const { return programs_[2]; }
    TempDir dir_;
    std::vector<Bytes> programs_;
};

TEST_F(Unpacking, EachPackerGivesBackTheOriginalFileAndItsEntry) {
    ASSERT_EQ(Original().size(), 847u);
    ASSERT_LT(Small().size(), 256u);
    for (const Shape& shape : kShapes) {
        struct Program {
            const Bytes& file;
            std::uint16_t entry;
        };
        std::vector<Program> programs = {{Original(), 0x080D}, {Small(), 0x080D}};
        if (shape.basicRun) programs.push_back({Basic(), 0x0801});
        for (const Program& program : programs) {
            const std::string what = std::string(shape.name) + ", " + std::to_string(program.file.size()) + " bytes";
            const auto packed = Pack(dir_, shape.packer, program.file, shape.defines);
            ASSERT_TRUE(packed) << what;
            EXPECT_NE(*packed, program.file);
            const emulation::UnpackResult result = UnpackFile(*packed);
            ASSERT_TRUE(result.unpacked) << what << ": " << result.error;
            EXPECT_EQ(result.ProgramFileBytes(), program.file) << what << ": " << result.HeaderLine();
            EXPECT_EQ(result.entry, program.entry) << what;
            EXPECT_EQ(result.passes, 1) << what;
            EXPECT_EQ(result.HeaderLine().rfind("; unpacked by running ", 0), 0u) << result.HeaderLine();
        }
    }
    const auto packed = Pack(dir_, "lz_packer.s", Original());
    ASSERT_TRUE(packed);
    EXPECT_NE(UnpackFile(*packed).HeaderLine().find(": $0801-$0B4D, starts at $080D"), std::string::npos);
}

// A packed program that unpacks to another packed program: each layer stops
// at the first instruction of what it unpacked; the inner decruncher lies in
// the outer one's output, the inner program where the outer one wrote (the
// same data area, the same place at $0801), the inner target inside the
// outer block.
TEST_F(Unpacking, EachLayerOfAProgramPackedTwice) {
    struct Twice {
        const char* outer;
        const char* outerDefines;
        const char* inner;
        const char* innerDefines;
    };
    const Twice kTwice[] = {
        {"rle_packer.s", "", "lz_packer.s", ""},
        {"lz_packer.s", "", "lz_packer.s", ""},
        {"lz_packer.s", "-DEFFECT=1 -DEXIT_JMP=1", "backward_packer.s", ""},
        {"backward_packer.s", "-DBASIC_RUN=1", "lz_packer.s", "-DEXIT_JMP=1"},
        {"stack_copier.s", "", "backward_packer.s", "-DBASIC_RUN=1"},
    };
    for (const Twice& twice : kTwice) {
        for (const Bytes* original : {&Original(), &Small()}) {
            const std::string what = std::string(twice.outer) + " " + twice.outerDefines + " around " + twice.inner + " " +
                                     twice.innerDefines + ", " + std::to_string(original->size()) + " bytes";
            const auto inner = Pack(dir_, twice.inner, *original, twice.innerDefines);
            ASSERT_TRUE(inner) << what;
            const auto outer = Pack(dir_, twice.outer, *inner, twice.outerDefines);
            ASSERT_TRUE(outer) << what;
            const emulation::UnpackResult result = UnpackFile(*outer);
            ASSERT_TRUE(result.unpacked) << what << ": " << result.error;
            EXPECT_EQ(result.ProgramFileBytes(), *original) << what << ": " << result.HeaderLine();
            EXPECT_EQ(result.entry, 0x080D) << what;
            // A mover around a packer is one pass: its result is the loaded
            // bytes moved; so is an outer packer that could not pack the
            // small program's packed file and wrote it nearly as it was.
            if (std::string(twice.outer) == "stack_copier.s") {
                EXPECT_EQ(result.passes, 1) << what;
            } else if (original == &Original()) {
                EXPECT_EQ(result.passes, 2) << what;
                EXPECT_EQ(result.HeaderLine().rfind("; unpacked in 2 passes by running ", 0), 0u) << result.HeaderLine();
            }
        }
    }
}

// A decruncher that has BASIC relink the lines before RUN gives back the
// program as it was, its links as they were stored (here one that leads
// past its line, as a hand-made BASIC line may).
TEST_F(Unpacking, TheLinksAreAsStoredNotAsBasicRelinksThem) {
    const auto odd = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word $0820, 10
        !byte $9e
        !text "2061", 0
        !word 0
        inc $d020
        jmp $080d
        !fill 40, $ea
)");
    ASSERT_TRUE(odd);
    const auto packed = Pack(dir_, "lz_packer.s", *odd, "-DRELINK=1");
    ASSERT_TRUE(packed);
    const emulation::UnpackResult result = UnpackFile(*packed);
    ASSERT_TRUE(result.unpacked) << result.error;
    EXPECT_EQ(result.ProgramFileBytes(), *odd) << result.HeaderLine();
    EXPECT_EQ(result.entry, 0x080D);
}

// A program of machine code alone at $1000 comes back at $1000 with its
// entry there, whichever way its packer wrote it.
TEST_F(Unpacking, AProgramLoadedElsewhereKeepsItsLoadAddressAndEntry) {
    const auto machine = test::AssemblePacker(dir_, "machine.s");
    ASSERT_TRUE(machine);
    ASSERT_EQ((*machine)[0] | (*machine)[1] << 8, 0x1000);
    for (const char* packer : {"lz_packer.s", "backward_packer.s"}) {
        const auto packed = Pack(dir_, packer, *machine, "-DOUT_START=4096 -DEXIT_JMP=1", 4096);
        ASSERT_TRUE(packed) << packer;
        const emulation::UnpackResult result = UnpackFile(*packed);
        ASSERT_TRUE(result.unpacked) << packer << ": " << result.error;
        EXPECT_EQ(result.ProgramFileBytes(), *machine) << packer << ": " << result.HeaderLine();
        EXPECT_EQ(result.entry, 0x1000) << packer;
    }
}

// A program moved into place that then copies 512 bytes of its own code up
// to $C000 and runs it there is still the program.
TEST_F(Unpacking, AProgramThatCopiesItsCodeUpIsStillTheProgram) {
    const auto copying = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
        ldx #0
-       lda routine, x
        sta $c000, x
        lda routine + $100, x
        sta $c100, x
        inx
        bne -
        jmp $c000
routine
        inc $d020
        jmp $c000
        !fill 506, $ea
)");
    ASSERT_TRUE(copying);
    for (const char* packer : {"stack_copier.s", "lz_packer.s"}) {
        const auto packed = Pack(dir_, packer, *copying, "-DEXIT_JMP=1");
        ASSERT_TRUE(packed);
        const emulation::UnpackResult result = UnpackFile(*packed);
        ASSERT_TRUE(result.unpacked) << packer << ": " << result.error;
        EXPECT_EQ(result.ProgramFileBytes(), *copying) << packer << ": " << result.HeaderLine();
        EXPECT_EQ(result.entry, 0x080D) << packer;
        EXPECT_EQ(result.passes, 1) << packer;
    }
}

// A program that puts code together at $C000 when it starts (an unrolled
// loop of stores, as speed code is made) and runs it is still the
// program: its code is no further layer.
TEST_F(Unpacking, AProgramThatMakesCodeElsewhereIsStillTheProgram) {
    const auto generating = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
        lda #$00
        sta $fb
        lda #$c0
        sta $fc
        ldx #0
        ldy #0
-       lda #$8d            ; STA $D020 with a colour of its own before it
        sta ($fb), y
        iny
        lda #$20
        sta ($fb), y
        iny
        lda #$d0
        sta ($fb), y
        iny
        bne -
        lda #$4c            ; JMP $C000
        sta $c0ff
        lda #$00
        sta $c100
        lda #$c0
        sta $c101
        jmp $c000
        !fill 200, $ea
)");
    ASSERT_TRUE(generating);
    const auto packed = Pack(dir_, "lz_packer.s", *generating, "-DEXIT_JMP=1");
    ASSERT_TRUE(packed);
    const emulation::UnpackResult result = UnpackFile(*packed);
    ASSERT_TRUE(result.unpacked) << result.error;
    EXPECT_EQ(result.ProgramFileBytes(), *generating) << result.HeaderLine();
    EXPECT_EQ(result.passes, 1) << result.HeaderLine();
}

TEST_F(Unpacking, APlainProgramIsNotPacked) {
    const emulation::UnpackResult result = UnpackFile(Original());
    EXPECT_FALSE(result.unpacked);
    EXPECT_EQ(result.error.rfind("the program is not packed: stopped at $0824 after ", 0), 0u) << result.error;
    const std::string end = " cycles: the instruction jumps to itself, without jumping into a program it wrote";
    EXPECT_EQ(result.error.substr(result.error.size() - end.size()), end);
}

// A program that runs on without storing anything new, never jumping into
// memory it wrote, is given up on within about 400,000 cycles, not at the
// end of the budget.
TEST_F(Unpacking, AProgramThatStoresNothingNewStopsEarly) {
    const auto looping = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
-       inc $d020
        lda $c000
        sta $c001
        jmp -
)");
    ASSERT_TRUE(looping);
    const emulation::UnpackResult result = UnpackFile(*looping);
    EXPECT_FALSE(result.unpacked);
    EXPECT_NE(result.error.find(": it stored nothing new for 393,216 cycles, without jumping into a program it wrote"),
              std::string::npos)
        << result.error;
    EXPECT_LT(result.cycles, 1'000'000u) << result.error;
}

TEST_F(Unpacking, TheCycleBudgetEndsAnUnfinishedRun) {
    const auto packed = Pack(dir_, "lz_packer.s", Original());
    ASSERT_TRUE(packed);
    emulation::UnpackRequest request;
    request.cycleBudget = 5000;
    const emulation::UnpackResult result = UnpackFile(*packed, request);
    EXPECT_FALSE(result.unpacked);
    EXPECT_NE(result.error.find("the cycle budget of 5,000 cycles ran out"), std::string::npos) << result.error;
}

// The time limit holds whatever the cycle budget: a run that keeps storing
// new bytes slowly (one every 3,000 cycles or so) ends on the clock.
TEST_F(Unpacking, TheTimeLimitEndsARunWhateverTheBudget) {
    const auto slow = test::AssembleText(dir_, R"(!cpu 6510
*=$0801
        !word +, 10
        !byte $9e
        !text "2061", 0
+       !word 0
        lda #$00
        sta $fb
        lda #$10
        sta $fc
        ldy #0
-       ldx #0
--      dex
        bne --
        inx
        sta ($fb), y
        inc $fb
        bne -
        inc $fc
        bne -
        jmp *
)");
    ASSERT_TRUE(slow);
    emulation::UnpackRequest request;
    request.cycleBudget = 1'000'000'000'000;
    request.wallTime = std::chrono::milliseconds(20);
    const emulation::UnpackResult result = UnpackFile(*slow, request);
    EXPECT_FALSE(result.unpacked);
    EXPECT_NE(result.error.find("the time limit of 0.02 seconds ran out"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace korpel
