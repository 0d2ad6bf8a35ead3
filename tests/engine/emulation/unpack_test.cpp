// Unpacking programs packed by small packers of our own, written for ACME
// after the shapes of real crunchers (a relocating stack-page copier, an
// RLE decruncher under the BASIC ROM, an LZ decruncher in the zero page
// ending with BASIC's RUN), compared byte for byte with the original.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "acme_build.h"
#include "packers.h"
#include "emulation/unpack.h"

namespace korpel {
namespace {

using test::Bytes;
using test::TempDir;

struct Packed {
    Bytes original;  // the program file
    Bytes packed;
};

Bytes BodyOf(const Bytes& file) { return Bytes(file.begin() + 2, file.end()); }

void WriteBody(const TempDir& dir, const std::string& name, const Bytes& bytes) { dir.Write(name, bytes); }

// Packs `original` (a program file at $0801 starting at $080D) with one of
// the packers.
std::optional<Bytes> Pack(const TempDir& dir, const std::string& packer, const Bytes& original) {
    const Bytes body = BodyOf(original);
    const std::string common = "-DENTRY=2061 -DLENGTH=" + std::to_string(body.size());
    if (packer == "stack_copier.s") {
        WriteBody(dir, "payload.bin", body);
        return test::AssemblePacker(dir, packer, common);
    }
    if (packer == "rle_packer.s") {
        std::uint8_t escape = 0;
        WriteBody(dir, "payload.rle", test::RlePack(body, escape));
        return test::AssemblePacker(dir, packer, common + " -DESCAPE=" + std::to_string(escape));
    }
    WriteBody(dir, "payload.lz", test::LzPack(body));
    return test::AssemblePacker(dir, packer, common);
}

class Unpacking : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::AcmeInstalled()) GTEST_SKIP() << "acme is not installed";
        const auto original = test::AssemblePacker(dir_, "original.s");
        ASSERT_TRUE(original);
        original_ = *original;
    }
    emulation::UnpackResult UnpackFile(const Bytes& file) {
        return emulation::Unpack(static_cast<std::uint16_t>(file[0] | file[1] << 8), BodyOf(file), {});
    }
    TempDir dir_;
    Bytes original_;
};

TEST_F(Unpacking, EachPackerGivesBackTheOriginal) {
    for (const char* packer : {"stack_copier.s", "rle_packer.s", "lz_packer.s"}) {
        const auto packed = Pack(dir_, packer, original_);
        ASSERT_TRUE(packed) << packer;
        EXPECT_NE(*packed, original_);
        const emulation::UnpackResult result = UnpackFile(*packed);
        ASSERT_TRUE(result.unpacked) << packer << ": " << result.error;
        EXPECT_EQ(result.ProgramFileBytes(), original_) << packer;
        EXPECT_EQ(result.entry, 0x080D) << packer;
        EXPECT_EQ(result.passes, 1) << packer;
        EXPECT_EQ(result.HeaderLine().rfind("; unpacked by running ", 0), 0u) << result.HeaderLine();
        EXPECT_NE(result.HeaderLine().find(": $0801-$0B4D, starts at $080D"), std::string::npos)
            << packer << ": " << result.HeaderLine();
    }
}

// A packed program that unpacks to another packed program.
TEST_F(Unpacking, SeveralPassesUntilTheProgramIsNotPacked) {
    const auto inner = Pack(dir_, "lz_packer.s", original_);
    ASSERT_TRUE(inner);
    const auto outer = Pack(dir_, "rle_packer.s", *inner);
    ASSERT_TRUE(outer);
    const emulation::UnpackResult result = UnpackFile(*outer);
    ASSERT_TRUE(result.unpacked) << result.error;
    EXPECT_EQ(result.ProgramFileBytes(), original_);
    EXPECT_EQ(result.passes, 2);
    EXPECT_EQ(result.HeaderLine().rfind("; unpacked in 2 passes by running ", 0), 0u) << result.HeaderLine();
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
    const auto packed = Pack(dir_, "stack_copier.s", *copying);
    ASSERT_TRUE(packed);
    const emulation::UnpackResult result = UnpackFile(*packed);
    ASSERT_TRUE(result.unpacked) << result.error;
    EXPECT_EQ(result.ProgramFileBytes(), *copying) << result.HeaderLine();
    EXPECT_EQ(result.entry, 0x080D);
}

TEST_F(Unpacking, APlainProgramIsNotPacked) {
    const emulation::UnpackResult result = UnpackFile(original_);
    EXPECT_FALSE(result.unpacked);
    EXPECT_EQ(result.error.rfind("the program is not packed: stopped at $0824 after ", 0), 0u) << result.error;
    const std::string end = " cycles: the instruction jumps to itself, without jumping into a program it wrote";
    EXPECT_EQ(result.error.substr(result.error.size() - end.size()), end);
}

TEST_F(Unpacking, TheCycleBudgetEndsAnUnfinishedRun) {
    const auto packed = Pack(dir_, "lz_packer.s", original_);
    ASSERT_TRUE(packed);
    emulation::UnpackRequest request;
    request.cycleBudget = 5000;
    const emulation::UnpackResult result =
        emulation::Unpack(0x0801, BodyOf(*packed), request);
    EXPECT_FALSE(result.unpacked);
    EXPECT_NE(result.error.find("the cycle budget of 5,000 cycles ran out"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace korpel
