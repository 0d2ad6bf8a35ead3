#include "cpu/opcode_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "cpu/cycle_counts.h"
#include "cpu/undocumented_opcodes.h"

namespace korpel {
namespace {

TEST(UndocumentedTable, HoldsExactlyTheOpcodesTheDocumentedSetLeavesFree) {
    std::set<int> seen;
    for (int i = 0; i < kUndocumentedCount; ++i) {
        const UndocumentedOpcode& row = UndocumentedTable[i];
        if (i > 0) {
            EXPECT_LT(UndocumentedTable[i - 1].opcode, row.opcode) << "rows out of order at " << i;
        }
        EXPECT_EQ(FindOpcode(row.opcode), -1) << "documented opcode in the table: " << int(row.opcode);
        EXPECT_TRUE(seen.insert(row.opcode).second);
        ASSERT_NE(row.mnemonic, nullptr);
        const std::string name = row.mnemonic;
        EXPECT_EQ(name.size(), 3u);
        for (char c : name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name;
        EXPECT_EQ(FindUndocumented(row.opcode), &row);
    }
    EXPECT_EQ(seen.size() + kInstructionCount, 256u);
    for (int op = 0; op < 256; ++op) {
        if (FindOpcode(op) >= 0) {
            EXPECT_EQ(FindUndocumented(static_cast<std::uint8_t>(op)), nullptr);
        }
    }
}

// The opcodes no assembler has a name for: every name it knows picks
// another opcode.
TEST(UndocumentedTable, LeavesThirtyFiveOpcodesWithoutAnyAssemblerName) {
    const std::set<int> expected = {0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2, 0x1A,
                                    0x3A, 0x5A, 0x7A, 0xDA, 0xFA, 0x44, 0x64, 0x34, 0x54, 0x74, 0xD4, 0xF4,
                                    0x3C, 0x5C, 0x7C, 0xDC, 0xFC, 0x82, 0x89, 0xC2, 0xE2, 0x2B, 0xEB};
    std::set<int> none;
    for (const UndocumentedOpcode& row : UndocumentedTable)
        if (!row.acme && !row.tass64 && !row.ca65 && !row.dasm) none.insert(row.opcode);
    EXPECT_EQ(none, expected);
}

TEST(DecodeOpcode, KeepsTheDocumentedEntriesAndAddsTheOthersOnlyOnRequest) {
    int documented = 0, undocumented = 0;
    for (int op = 0; op < 256; ++op) {
        const auto byte = static_cast<std::uint8_t>(op);
        const OpcodeInfo& plain = DecodeOpcode(byte, false);
        const OpcodeInfo& all = DecodeOpcode(byte, true);
        const int index = FindOpcode(op);
        if (index >= 0) {
            ++documented;
            const InstructionRecord& record = InstructionTable[index];
            for (const OpcodeInfo* info : {&plain, &all}) {
                EXPECT_STREQ(info->mnemonic, MnemonicTable[record.mnemonic]);
                EXPECT_EQ(info->mode, record.mode);
                EXPECT_EQ(info->length, 1 + OperandLength(index));
                EXPECT_TRUE(info->documented);
                EXPECT_GT(info->cycles, 0);
            }
            EXPECT_EQ(plain.cycles, all.cycles);
            EXPECT_EQ(plain.pageCrossExtra, all.pageCrossExtra);
        } else {
            ++undocumented;
            EXPECT_FALSE(plain.IsInstruction()) << op;
            EXPECT_EQ(plain.length, 1);
            EXPECT_EQ(plain.cycles, 0);
            EXPECT_TRUE(CycleText(plain).empty());
            const UndocumentedOpcode* row = FindUndocumented(byte);
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(all.mnemonic, row->mnemonic);
            EXPECT_EQ(all.mode, row->mode);
            EXPECT_EQ(all.length, 1 + OperandLengthTable[row->mode]);
            EXPECT_FALSE(all.documented);
        }
    }
    EXPECT_EQ(documented, 151);
    EXPECT_EQ(undocumented, 105);
    EXPECT_TRUE(DecodeOpcode(0xA9, false).IsInstruction());
    EXPECT_FALSE(DecodeOpcode(0xA9, false).IsBranch());
    EXPECT_TRUE(DecodeOpcode(0xD0, false).IsBranch());
}

// A second statement of the timing, by the instruction's kind of access and
// its mode, as the programming manual explains the counts: reads pay for a
// page crossing under indexing, stores and read-modify-write instructions
// always take the extra cycle instead.
int ExpectedCycles(const std::string& name, AddressingMode mode, bool& pageExtra) {
    static const std::set<std::string> reads = {"ADC", "AND", "BIT", "CMP", "CPX", "CPY", "EOR", "LDA",
                                                "LDX", "LDY", "ORA", "SBC", "LAX", "LAS", "NOP"};
    static const std::set<std::string> writes = {"STA", "STX", "STY", "SAX", "SHA", "SHX", "SHY", "TAS"};
    static const std::set<std::string> modifies = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC",
                                                   "SLO", "RLA", "SRE", "RRA", "DCP", "ISC"};
    pageExtra = false;
    if (name == "JAM") return 0;
    if (name == "JSR") return 6;
    if (name == "JMP") return mode == Absolute ? 3 : 5;
    if (mode == Relative) return 2;
    if (mode == Implied) {
        if (name == "BRK") return 7;
        if (name == "RTI" || name == "RTS") return 6;
        if (name == "PHA" || name == "PHP") return 3;
        if (name == "PLA" || name == "PLP") return 4;
        return 2;
    }
    if (mode == Immediate || mode == Accumulator) return 2;  // also ANC, ALR, ARR, ANE, LXA, SBX
    const bool indexedAbsolute = mode == AbsoluteX || mode == AbsoluteY;
    if (reads.count(name)) {
        pageExtra = indexedAbsolute || mode == IndirectIndexed;
        switch (mode) {
            case ZeroPage: return 3;
            case ZeroPageX: case ZeroPageY: case Absolute: case AbsoluteX: case AbsoluteY: return 4;
            case IndexedIndirect: return 6;
            case IndirectIndexed: return 5;
            default: break;
        }
    }
    if (writes.count(name)) {
        switch (mode) {
            case ZeroPage: return 3;
            case ZeroPageX: case ZeroPageY: case Absolute: return 4;
            case AbsoluteX: case AbsoluteY: return 5;
            case IndexedIndirect: case IndirectIndexed: return 6;
            default: break;
        }
    }
    if (modifies.count(name)) {
        switch (mode) {
            case ZeroPage: return 5;
            case ZeroPageX: case Absolute: return 6;
            case AbsoluteX: case AbsoluteY: return 7;
            case IndexedIndirect: case IndirectIndexed: return 8;
            default: break;
        }
    }
    ADD_FAILURE() << "no rule for " << name << " in mode " << mode;
    return -1;
}

TEST(CycleCounts, FollowTheRulesOfAccessKindAndModeForAll256Opcodes) {
    for (int op = 0; op < 256; ++op) {
        const OpcodeInfo& info = DecodeOpcode(static_cast<std::uint8_t>(op), true);
        ASSERT_TRUE(info.IsInstruction()) << op;
        bool pageExtra = false;
        const int expected = ExpectedCycles(info.mnemonic, info.mode, pageExtra);
        EXPECT_EQ(info.cycles, expected) << info.mnemonic << " $" << std::hex << op;
        EXPECT_EQ(info.pageCrossExtra, pageExtra) << info.mnemonic << " $" << std::hex << op;
        EXPECT_EQ(CyclesOf(static_cast<std::uint8_t>(op)).base, info.cycles);
    }
}

TEST(CycleText, SaysTheExtrasOfPageCrossingAndBranches) {
    const struct {
        std::uint8_t opcode;
        const char* text;
    } cases[] = {
        {0xAD, "4 cycles"},
        {0xBD, "4 cycles, +1 if a page is crossed"},
        {0xB1, "5 cycles, +1 if a page is crossed"},
        {0x9D, "5 cycles"},
        {0xFE, "7 cycles"},
        {0x00, "7 cycles"},
        {0xD0, "2 cycles, +1 if taken, +1 more if to another page"},
        {0x03, "8 cycles"},
        {0xBB, "4 cycles, +1 if a page is crossed"},
        {0x02, "halts the processor"},
    };
    for (const auto& c : cases) EXPECT_EQ(CycleText(DecodeOpcode(c.opcode, true)), c.text);
    EXPECT_EQ(CycleText(DecodeOpcode(0x03, false)), "");
}

// Every documented opcode, with operand and address values at the edges of
// their ranges, gives exactly FormatInstruction's text in both views.
TEST(FormatOpcode, GivesFormatInstructionsTextForEveryDocumentedOpcode) {
    const std::uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    const int addresses[] = {0x0000, 0x0001, 0x007F, 0x0080, 0x0801, 0xFF7F, 0xFF80, 0xFFFE, 0xFFFF};
    for (int op = 0; op < 256; ++op) {
        const int index = FindOpcode(op);
        for (bool undocumented : {false, true}) {
            const OpcodeInfo& info = DecodeOpcode(static_cast<std::uint8_t>(op), undocumented);
            if (index < 0) continue;
            for (std::uint8_t lo : edges)
                for (std::uint8_t hi : edges)
                    for (int address : addresses) {
                        const std::uint8_t operands[2] = {lo, hi};
                        const FormattedInstruction expected = FormatInstruction(index, operands, address);
                        const FormattedInstruction text = FormatOpcode(info, operands, address);
                        ASSERT_EQ(text.Text(), expected.Text()) << "opcode " << op;
                        ASSERT_EQ(text.width, expected.width);
                        ASSERT_STREQ(text.chars.data(), expected.chars.data());
                    }
        }
    }
}

TEST(FormatOpcode, WritesUndocumentedOpcodesInTheModesNotation) {
    const char* formats[kAddressingModeCount] = {
        "%s", "%s", "%s #$%02X", "%s $%02X", "%s $%02X,X", "%s $%02X,Y", "%s $%04X",
        "%s $%04X,X", "%s $%04X,Y", "%s ($%02X,X)", "%s ($%02X),Y", "%s $%04X", "%s ($%04X)",
    };
    const std::uint8_t operands[2] = {0xFE, 0xD0};
    for (const UndocumentedOpcode& row : UndocumentedTable) {
        const unsigned value = OperandLengthTable[row.mode] == 2 ? 0xD0FE : 0xFE;
        char expected[32];
        std::snprintf(expected, sizeof expected, formats[row.mode], row.mnemonic, value);
        EXPECT_EQ(FormatOpcode(DecodeOpcode(row.opcode, true), operands, 0xC000).Text(), expected);
    }
    EXPECT_EQ(FormatOpcode(DecodeOpcode(0xA7, true), operands, 0).Text(), "LAX $FE");
    EXPECT_EQ(FormatOpcode(DecodeOpcode(0xA7, false), operands, 0).width, 0);
    EXPECT_STREQ(FormatOpcode(DecodeOpcode(0xA7, false), operands, 0).chars.data(), "");
}

TEST(UndocumentedMnemonic, AnswersPerAssemblerAndNeverForDocumentedOpcodes) {
    EXPECT_STREQ(UndocumentedMnemonic(0xCB, Assembler::Acme), "sbx");
    EXPECT_STREQ(UndocumentedMnemonic(0xCB, Assembler::Ca65), "axs");
    EXPECT_STREQ(UndocumentedMnemonic(0xAB, Assembler::Ca65), "lax");
    EXPECT_STREQ(UndocumentedMnemonic(0xAB, Assembler::Tass64), "lxa");
    EXPECT_STREQ(UndocumentedMnemonic(0x4B, Assembler::Dasm), "asr");
    EXPECT_STREQ(UndocumentedMnemonic(0xFF, Assembler::Dasm), "isb");
    EXPECT_EQ(UndocumentedMnemonic(0x02, Assembler::Dasm), nullptr);
    EXPECT_STREQ(UndocumentedMnemonic(0x02, Assembler::Acme), "jam");
    EXPECT_EQ(UndocumentedMnemonic(0xEB, Assembler::Tass64), nullptr);
    for (int op = 0; op < 256; ++op) {
        if (FindOpcode(op) < 0) continue;
        for (Assembler a : {Assembler::Acme, Assembler::Tass64, Assembler::Ca65, Assembler::Dasm}) {
            EXPECT_EQ(UndocumentedMnemonic(static_cast<std::uint8_t>(op), a), nullptr);
        }
    }
}

}  // namespace
}  // namespace korpel
