#include "cpu/instruction_facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "cpu/instruction_set.h"
#include "cpu/opcode_info.h"

namespace korpel {
namespace {

// The facts written down by opcode byte, as the opcode matrices of the
// 6502.org instruction reference (www.6502.org/tutorials/6502opcodes.html)
// and of the oxyron table (www.oxyron.de/html/opcodes02.html) show them,
// without going through the mnemonics the decoder works from.
bool Lists(const char* bytes, int opcode) {
    std::istringstream in(bytes);
    std::string hex;
    while (in >> hex)
        if (std::stoi(hex, nullptr, 16) == opcode) return true;
    return false;
}

constexpr const char* kBranches = "10 30 50 70 90 B0 D0 F0";
constexpr const char* kJumps = "4C 6C";
constexpr const char* kCalls = "20";
constexpr const char* kReturns = "40 60";
constexpr const char* kInterrupts = "00";
constexpr const char* kStops = "02 12 22 32 42 52 62 72 92 B2 D2 F2";

constexpr const char* kWrites =
    "81 85 8D 91 95 99 9D "  // STA
    "86 8E 96 84 8C 94 "     // STX, STY
    "83 87 8F 97 93 9F 9E 9C 9B";  // SAX, SHA, SHX, SHY, TAS
constexpr const char* kReadModifyWrites =
    "06 0E 16 1E 46 4E 56 5E 26 2E 36 3E 66 6E 76 7E "  // ASL, LSR, ROL, ROR
    "E6 EE F6 FE C6 CE D6 DE "                          // INC, DEC
    "03 07 0F 13 17 1B 1F 23 27 2F 33 37 3B 3F "        // SLO, RLA
    "43 47 4F 53 57 5B 5F 63 67 6F 73 77 7B 7F "        // SRE, RRA
    "C3 C7 CF D3 D7 DB DF E3 E7 EF F3 F7 FB FF";        // DCP, ISC
constexpr const char* kReads =
    "01 05 0D 11 15 19 1D 21 25 2D 31 35 39 3D "  // ORA, AND
    "41 45 4D 51 55 59 5D 61 65 6D 71 75 79 7D "  // EOR, ADC
    "A1 A5 AD B1 B5 B9 BD C1 C5 CD D1 D5 D9 DD "  // LDA, CMP
    "E1 E5 ED F1 F5 F9 FD "                       // SBC
    "A6 AE B6 BE A4 AC B4 BC E4 EC C4 CC 24 2C "  // LDX, LDY, CPX, CPY, BIT
    "A3 A7 AF B3 B7 BF BB "                       // LAX, LAS
    "04 44 64 0C 14 34 54 74 D4 F4 1C 3C 5C 7C DC FC";  // NOP with an address

constexpr const char* kSetsA =
    "01 05 09 0D 11 15 19 1D 21 25 29 2D 31 35 39 3D "  // ORA, AND
    "41 45 49 4D 51 55 59 5D 61 65 69 6D 71 75 79 7D "  // EOR, ADC
    "A1 A5 A9 AD B1 B5 B9 BD E1 E5 E9 ED F1 F5 F9 FD EB "  // LDA, SBC
    "0A 2A 4A 6A 68 8A 98 "                             // shifts of A, PLA, TXA, TYA
    "03 07 0F 13 17 1B 1F 23 27 2F 33 37 3B 3F "        // SLO, RLA
    "43 47 4F 53 57 5B 5F 63 67 6F 73 77 7B 7F "        // SRE, RRA
    "E3 E7 EF F3 F7 FB FF "                             // ISC
    "A3 A7 AF B3 B7 BF AB BB 0B 2B 4B 6B 8B";           // LAX, LXA, LAS, ANC, ALR, ARR, ANE
constexpr const char* kSetsX = "A2 A6 AE B6 BE AA BA E8 CA A3 A7 AF B3 B7 BF AB BB CB";
constexpr const char* kSetsY = "A0 A4 AC B4 BC A8 C8 88";

TEST(InstructionFacts, EveryOpcodeHasTheFactsOfThePublishedMatrix) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        SCOPED_TRACE(opcode);
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(opcode), true);
        ASSERT_TRUE(info.IsInstruction());

        cpu::Flow flow = cpu::Flow::Next;
        if (Lists(kBranches, opcode)) flow = cpu::Flow::Branch;
        if (Lists(kJumps, opcode)) flow = cpu::Flow::Jump;
        if (Lists(kCalls, opcode)) flow = cpu::Flow::Call;
        if (Lists(kReturns, opcode)) flow = cpu::Flow::Return;
        if (Lists(kInterrupts, opcode)) flow = cpu::Flow::Interrupt;
        if (Lists(kStops, opcode)) flow = cpu::Flow::Stop;
        EXPECT_EQ(info.flow, flow);

        cpu::MemoryAccess access = cpu::MemoryAccess::None;
        if (Lists(kReads, opcode)) access = cpu::MemoryAccess::Read;
        if (Lists(kWrites, opcode)) access = cpu::MemoryAccess::Write;
        if (Lists(kReadModifyWrites, opcode)) access = cpu::MemoryAccess::ReadModifyWrite;
        EXPECT_EQ(info.access, access);

        const std::uint8_t writes = (Lists(kSetsA, opcode) ? cpu::kWritesA : 0) |
                                    (Lists(kSetsX, opcode) ? cpu::kWritesX : 0) |
                                    (Lists(kSetsY, opcode) ? cpu::kWritesY : 0);
        EXPECT_EQ(info.writes, writes);

        // The same facts whether or not the undocumented opcodes are decoded.
        const cpu::OpcodeInfo& documented = cpu::DecodeOpcode(static_cast<std::uint8_t>(opcode), false);
        if (documented.IsInstruction()) {
            EXPECT_EQ(documented.op, info.op);
            EXPECT_EQ(documented.flow, info.flow);
            EXPECT_EQ(documented.access, info.access);
            EXPECT_EQ(documented.writes, info.writes);
        } else {
            EXPECT_EQ(documented.op, cpu::Op::None);
        }
    }
}

TEST(InstructionFacts, EachOpNamesItsMnemonic) {
    for (int i = 0; i < cpu::kMnemonicCount; ++i) EXPECT_STREQ(cpu::InstructionFactsTable[i].mnemonic, cpu::MnemonicTable[i]);
    for (int opcode = 0; opcode < 256; ++opcode) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(opcode), true);
        ASSERT_NE(info.op, cpu::Op::None) << opcode;
        EXPECT_STREQ(cpu::InstructionFactsTable[static_cast<int>(info.op)].mnemonic, info.mnemonic) << opcode;
    }
    EXPECT_EQ(cpu::FindOp("LDA"), cpu::Op::LDA);
    EXPECT_EQ(cpu::FindOp("SLO"), cpu::Op::SLO);
    EXPECT_EQ(cpu::FindOp("XYZ"), cpu::Op::None);
    EXPECT_EQ(cpu::FindOp(nullptr), cpu::Op::None);
}

}  // namespace
}  // namespace korpel
