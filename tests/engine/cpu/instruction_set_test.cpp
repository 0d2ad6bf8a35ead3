#include "cpu/instruction_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace korpel {
namespace {

TEST(InstructionTable, HoldsTheDocumentedSetInGridOrder) {
    int perMode[cpu::kAddressingModeCount] = {};
    std::set<int> opcodes;
    for (int r = 0; r < cpu::kInstructionCount; ++r) {
        const cpu::InstructionRecord& rec = cpu::InstructionTable[r];
        ASSERT_GE(rec.mnemonic, 0);
        ASSERT_LT(rec.mnemonic, cpu::kMnemonicCount);
        ASSERT_GE(rec.mode, 0);
        ASSERT_LT(rec.mode, cpu::kAddressingModeCount);
        EXPECT_TRUE(opcodes.insert(rec.opcode).second) << "opcode twice: " << rec.opcode;
        ++perMode[rec.mode];
        if (r > 0) {
            const cpu::InstructionRecord& prev = cpu::InstructionTable[r - 1];
            EXPECT_TRUE(prev.mnemonic < rec.mnemonic || (prev.mnemonic == rec.mnemonic && prev.mode < rec.mode))
                << "record " << r << " out of order";
        }
    }
    const int expected[cpu::kAddressingModeCount] = {4, 25, 11, 21, 16, 2, 23, 15, 9, 8, 8, 8, 1};
    for (int m = 0; m < cpu::kAddressingModeCount; ++m) EXPECT_EQ(perMode[m], expected[m]) << "mode " << m;
    for (int r = cpu::kInstructionCount; r < cpu::kTableCapacity; ++r) {
        EXPECT_EQ(cpu::InstructionTable[r].mnemonic, 0);
        EXPECT_EQ(cpu::InstructionTable[r].mode, 0);
        EXPECT_EQ(cpu::InstructionTable[r].opcode, 0);
    }
}

TEST(InstructionTable, EveryMnemonicStartsAtItsGridRecord) {
    const int firstRecord[cpu::kMnemonicCount] = {
        0,   8,   16,  21,  22,  23,  24,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  44,
        47,  50,  54,  55,  56,  64,  68,  69,  70,  72,  73,  81,  86,  91,  96,  97,  105, 106, 107,
        108, 109, 114, 119, 120, 121, 129, 130, 131, 132, 139, 142, 145, 146, 147, 148, 149, 150,
    };
    for (int m = 0; m < cpu::kMnemonicCount; ++m) {
        const int r = firstRecord[m];
        EXPECT_EQ(cpu::InstructionTable[r].mnemonic, m) << cpu::MnemonicTable[m];
        if (r > 0) {
            EXPECT_EQ(cpu::InstructionTable[r - 1].mnemonic, m - 1) << cpu::MnemonicTable[m];
        }
        EXPECT_EQ(std::string(cpu::MnemonicTable[m]).size(), 3u);
    }
    EXPECT_STREQ(cpu::MnemonicTable[0], "ADC");
    EXPECT_STREQ(cpu::MnemonicTable[55], "TYA");
    const int lengths[cpu::kAddressingModeCount] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2};
    for (int m = 0; m < cpu::kAddressingModeCount; ++m) EXPECT_EQ(cpu::OperandLengthTable[m], lengths[m]);
}

TEST(FindOpcode, AnswersEveryByteValueAsTheLinearSearchWould) {
    int found = 0;
    for (int byte = 0; byte < 256; ++byte) {
        int linear = -1;
        for (int r = 0; r < cpu::kInstructionCount && linear < 0; ++r)
            if (cpu::InstructionTable[r].opcode == byte) linear = r;
        EXPECT_EQ(cpu::FindOpcode(byte), linear) << "byte " << byte;
        if (linear >= 0) ++found;
    }
    EXPECT_EQ(found, 151);
    for (int byte : {0x02, 0x03, 0x04, 0x07, 0x0B, 0x1A, 0x80, 0x89, 0x9C, 0xFF}) EXPECT_EQ(cpu::FindOpcode(byte), -1);
}

// The printf formats each mode stands for; the fast formatter must agree
// with them for every opcode and operand.
TEST(FormatInstruction, MatchesTheModeFormatForEveryOpcode) {
    const char* formats[cpu::kAddressingModeCount] = {
        "%s", "%s", "%s #$%02X", "%s $%02X", "%s $%02X,X", "%s $%02X,Y", "%s $%04X",
        "%s $%04X,X", "%s $%04X,Y", "%s ($%02X,X)", "%s ($%02X),Y", "%s $%04X", "%s ($%04X)",
    };
    const int widths[cpu::kAddressingModeCount] = {3, 3, 8, 7, 9, 9, 9, 11, 11, 11, 11, 9, 11};
    const std::uint8_t operandSamples[][2] = {{0x00, 0x00}, {0x05, 0x00}, {0xFE, 0xD0}, {0x7F, 0x12}, {0x80, 0xFF}};
    for (int r = 0; r < cpu::kInstructionCount; ++r) {
        const int mode = cpu::InstructionTable[r].mode;
        for (const auto& ops : operandSamples) {
            for (int address : {0x0000, 0x0801, 0xC000, 0xFFF0}) {
                unsigned value = 0;
                if (cpu::OperandLengthTable[mode] == 1) value = ops[0];
                if (cpu::OperandLengthTable[mode] == 2) value = ops[0] + 256u * ops[1];
                if (mode == cpu::Relative) value = (address + 2 + static_cast<std::int8_t>(ops[0])) & 0xFFFF;
                char expected[32];
                std::snprintf(expected, sizeof expected, formats[mode], cpu::MnemonicTable[cpu::InstructionTable[r].mnemonic],
                              value);
                const cpu::FormattedInstruction text = cpu::FormatInstruction(r, ops, address);
                ASSERT_EQ(std::string(text.Text()), expected) << "record " << r;
                ASSERT_STREQ(text.chars.data(), expected);
                ASSERT_EQ(text.width, widths[mode]);
            }
        }
    }
}

struct Case {
    std::uint8_t bytes[3];
    int address;
    const char* text;
    int width;
};

TEST(FormatInstruction, WritesTheStandardNotation) {
    const Case cases[] = {
        {{0xEC, 0x00, 0xD0}, 0, "CPX $D000", 9},       {{0xCD, 0x00, 0xD0}, 0, "CMP $D000", 9},
        {{0xE0, 0x10}, 0, "CPX #$10", 8},              {{0x6C, 0x14, 0x03}, 0, "JMP ($0314)", 11},
        {{0x4C, 0x14, 0x03}, 0, "JMP $0314", 9},       {{0x0A}, 0, "ASL", 3},
        {{0x6A}, 0, "ROR", 3},                         {{0x00}, 0, "BRK", 3},
        {{0x60}, 0, "RTS", 3},                         {{0xA9, 0x05}, 0, "LDA #$05", 8},
        {{0x8D, 0x05, 0x00}, 0, "STA $0005", 9},       {{0xAD, 0x20, 0xD0}, 0, "LDA $D020", 9},
        {{0xB6, 0x10}, 0, "LDX $10,Y", 9},             {{0x96, 0x10}, 0, "STX $10,Y", 9},
        {{0xA1, 0xFB}, 0, "LDA ($FB,X)", 11},          {{0xB1, 0xFB}, 0, "LDA ($FB),Y", 11},
        {{0x99, 0x00, 0xD8}, 0, "STA $D800,Y", 11},    {{0xBD, 0x00, 0x04}, 0, "LDA $0400,X", 11},
        // Branches: the target is the address after the branch plus the
        // signed offset, within 16 bits.
        {{0xD0, 0xFE}, 0xC000, "BNE $C000", 9},        {{0xD0, 0x7F}, 0xC000, "BNE $C081", 9},
        {{0xD0, 0x80}, 0xC000, "BNE $BF82", 9},        {{0x10, 0x00}, 0xC000, "BPL $C002", 9},
        {{0xD0, 0x20}, 0xFFF0, "BNE $0012", 9},        {{0xD0, 0x80}, 0x0000, "BNE $FF82", 9},
        {{0xF0, 0x7D}, 0xFF81, "BEQ $0000", 9},
    };
    for (const Case& c : cases) {
        const int index = cpu::FindOpcode(c.bytes[0]);
        ASSERT_GE(index, 0) << c.text;
        const cpu::FormattedInstruction text = cpu::FormatInstruction(index, c.bytes + 1, c.address);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.width, c.width) << c.text;
    }
    EXPECT_EQ(cpu::FindOpcode(0xEC), 46);
}

}  // namespace
}  // namespace korpel
