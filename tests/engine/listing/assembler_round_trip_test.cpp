// Listings reassembled by an independent assembler (cc65's ca65) must give
// back the bytes they were made from.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cpu/instruction_set.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel {
namespace {

using test::Bytes;

bool HaveAssembler() { return std::system("command -v ca65 >/dev/null 2>&1 && command -v ld65 >/dev/null 2>&1") == 0; }

// The listing without columns, as ca65 source.
std::string AsAssemblerSource(const std::string& listing) {
    std::istringstream lines(listing);
    std::string line, source = ".setcpu \"6502\"\n";
    while (std::getline(lines, line)) {
        if (line.rfind(";", 0) == 0) continue;
        if (line.rfind("*=$", 0) == 0) line = ".org $" + line.substr(3);
        source += line + "\n";
    }
    return source;
}

Bytes Reassemble(const test::TempDir& dir, const std::string& source) {
    std::ofstream(dir.File("listing.s")) << source;
    std::ofstream(dir.File("flat.cfg")) << "MEMORY { RAM: start = $0000, size = $10000, file = %O; }\n"
                                           "SEGMENTS { CODE: load = RAM, type = rw; }\n";
    const std::string command = "cd '" + dir.Path().string() +
                                "' && ca65 listing.s -o listing.o && ld65 -C flat.cfg listing.o -o listing.bin";
    EXPECT_EQ(std::system(command.c_str()), 0) << source.substr(0, 2000);
    const std::string bin = test::ReadAll(dir.File("listing.bin"));
    return Bytes(bin.begin(), bin.end());
}

// A stream of whole instructions, every opcode many times. Absolute
// operands keep a non-zero high byte, or the assembler would rightly pick
// the shorter zero-page form.
Bytes RandomInstructions(int count) {
    Bytes body;
    const Bytes noise = test::RandomBytes(static_cast<std::size_t>(count) * 3, 99);
    for (int i = 0; i < count; ++i) {
        const cpu::InstructionRecord& record = cpu::InstructionTable[i % cpu::kInstructionCount];
        body.push_back(static_cast<std::uint8_t>(record.opcode));
        const int length = cpu::OperandLengthTable[record.mode];
        for (int k = 0; k < length; ++k) body.push_back(noise[3 * i + k]);
        if (length == 2 && body.back() == 0) body.back() = 0x12;
    }
    return body;
}

TEST(AssemblerRoundTrip, ListingReassemblesToTheSameBytes) {
    if (!HaveAssembler()) GTEST_SKIP() << "ca65/ld65 (Debian package cc65) not installed";
    program::ProgramImage image;
    image.FileName = "round-trip.prg";
    image.LoadAddress = 0x1000;
    image.Body = RandomInstructions(cpu::kInstructionCount * 20);
    image.FileSize = static_cast<std::int64_t>(image.Body->size()) + 2;

    program::StringSink sink;
    listing::WriteListing(image, listing::ListingOptions{0, 0}, {}, sink);
    test::TempDir dir;
    EXPECT_EQ(Reassemble(dir, AsAssemblerSource(sink.text)), *image.Body);
}

}  // namespace
}  // namespace korpel
