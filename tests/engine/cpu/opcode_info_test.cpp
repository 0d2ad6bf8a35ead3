#include "cpu/opcode_info.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "cpu/undocumented_opcodes.h"

namespace korpel {
namespace {

TEST(UndocumentedTable, HoldsExactlyTheOpcodesTheDocumentedSetLeavesFree) {
    std::set<int> seen;
    for (int i = 0; i < cpu::kUndocumentedCount; ++i) {
        const cpu::UndocumentedOpcode& row = cpu::UndocumentedTable[i];
        if (i > 0) {
            EXPECT_LT(cpu::UndocumentedTable[i - 1].opcode, row.opcode) << "rows out of order at " << i;
        }
        EXPECT_EQ(cpu::FindOpcode(row.opcode), -1) << "documented opcode in the table: " << int(row.opcode);
        EXPECT_TRUE(seen.insert(row.opcode).second);
        ASSERT_NE(row.mnemonic, nullptr);
        const std::string name = row.mnemonic;
        EXPECT_EQ(name.size(), 3u);
        for (char c : name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name;
        EXPECT_EQ(cpu::FindUndocumented(row.opcode), &row);
    }
    EXPECT_EQ(seen.size() + cpu::kInstructionCount, 256u);
    for (int op = 0; op < 256; ++op) {
        if (cpu::FindOpcode(op) >= 0) {
            EXPECT_EQ(cpu::FindUndocumented(static_cast<std::uint8_t>(op)), nullptr);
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
    for (const cpu::UndocumentedOpcode& row : cpu::UndocumentedTable)
        if (!row.acme && !row.tass64 && !row.ca65 && !row.dasm) none.insert(row.opcode);
    EXPECT_EQ(none, expected);
}

// The opcode matrix as the listing writes it, written down from the NMOS
// 6502/6510 opcode tables (the MOS programming manual for the documented
// 151; "NMOS 6510 Unintended Opcodes" and the oxyron table for the names and
// modes of the other 105; '*' marks those). Operands $FE $D0, the opcode at
// $C000, so a branch of $FE goes to itself.
const char* const kMatrix[256] = {
    // $x0          $x1             $x2            $x3              $x4            $x5            $x6            $x7
    // $x8          $x9             $xA            $xB              $xC            $xD            $xE            $xF
    "BRK",         "ORA ($FE,X)",  "*JAM",        "*SLO ($FE,X)",  "*NOP $FE",    "ORA $FE",     "ASL $FE",     "*SLO $FE",
    "PHP",         "ORA #$FE",     "ASL",         "*ANC #$FE",     "*NOP $D0FE",  "ORA $D0FE",   "ASL $D0FE",   "*SLO $D0FE",
    "BPL $C000",   "ORA ($FE),Y",  "*JAM",        "*SLO ($FE),Y",  "*NOP $FE,X",  "ORA $FE,X",   "ASL $FE,X",   "*SLO $FE,X",
    "CLC",         "ORA $D0FE,Y",  "*NOP",        "*SLO $D0FE,Y",  "*NOP $D0FE,X", "ORA $D0FE,X", "ASL $D0FE,X", "*SLO $D0FE,X",
    "JSR $D0FE",   "AND ($FE,X)",  "*JAM",        "*RLA ($FE,X)",  "BIT $FE",     "AND $FE",     "ROL $FE",     "*RLA $FE",
    "PLP",         "AND #$FE",     "ROL",         "*ANC #$FE",     "BIT $D0FE",   "AND $D0FE",   "ROL $D0FE",   "*RLA $D0FE",
    "BMI $C000",   "AND ($FE),Y",  "*JAM",        "*RLA ($FE),Y",  "*NOP $FE,X",  "AND $FE,X",   "ROL $FE,X",   "*RLA $FE,X",
    "SEC",         "AND $D0FE,Y",  "*NOP",        "*RLA $D0FE,Y",  "*NOP $D0FE,X", "AND $D0FE,X", "ROL $D0FE,X", "*RLA $D0FE,X",
    "RTI",         "EOR ($FE,X)",  "*JAM",        "*SRE ($FE,X)",  "*NOP $FE",    "EOR $FE",     "LSR $FE",     "*SRE $FE",
    "PHA",         "EOR #$FE",     "LSR",         "*ALR #$FE",     "JMP $D0FE",   "EOR $D0FE",   "LSR $D0FE",   "*SRE $D0FE",
    "BVC $C000",   "EOR ($FE),Y",  "*JAM",        "*SRE ($FE),Y",  "*NOP $FE,X",  "EOR $FE,X",   "LSR $FE,X",   "*SRE $FE,X",
    "CLI",         "EOR $D0FE,Y",  "*NOP",        "*SRE $D0FE,Y",  "*NOP $D0FE,X", "EOR $D0FE,X", "LSR $D0FE,X", "*SRE $D0FE,X",
    "RTS",         "ADC ($FE,X)",  "*JAM",        "*RRA ($FE,X)",  "*NOP $FE",    "ADC $FE",     "ROR $FE",     "*RRA $FE",
    "PLA",         "ADC #$FE",     "ROR",         "*ARR #$FE",     "JMP ($D0FE)", "ADC $D0FE",   "ROR $D0FE",   "*RRA $D0FE",
    "BVS $C000",   "ADC ($FE),Y",  "*JAM",        "*RRA ($FE),Y",  "*NOP $FE,X",  "ADC $FE,X",   "ROR $FE,X",   "*RRA $FE,X",
    "SEI",         "ADC $D0FE,Y",  "*NOP",        "*RRA $D0FE,Y",  "*NOP $D0FE,X", "ADC $D0FE,X", "ROR $D0FE,X", "*RRA $D0FE,X",
    "*NOP #$FE",   "STA ($FE,X)",  "*NOP #$FE",   "*SAX ($FE,X)",  "STY $FE",     "STA $FE",     "STX $FE",     "*SAX $FE",
    "DEY",         "*NOP #$FE",    "TXA",         "*ANE #$FE",     "STY $D0FE",   "STA $D0FE",   "STX $D0FE",   "*SAX $D0FE",
    "BCC $C000",   "STA ($FE),Y",  "*JAM",        "*SHA ($FE),Y",  "STY $FE,X",   "STA $FE,X",   "STX $FE,Y",   "*SAX $FE,Y",
    "TYA",         "STA $D0FE,Y",  "TXS",         "*TAS $D0FE,Y",  "*SHY $D0FE,X", "STA $D0FE,X", "*SHX $D0FE,Y", "*SHA $D0FE,Y",
    "LDY #$FE",    "LDA ($FE,X)",  "LDX #$FE",    "*LAX ($FE,X)",  "LDY $FE",     "LDA $FE",     "LDX $FE",     "*LAX $FE",
    "TAY",         "LDA #$FE",     "TAX",         "*LXA #$FE",     "LDY $D0FE",   "LDA $D0FE",   "LDX $D0FE",   "*LAX $D0FE",
    "BCS $C000",   "LDA ($FE),Y",  "*JAM",        "*LAX ($FE),Y",  "LDY $FE,X",   "LDA $FE,X",   "LDX $FE,Y",   "*LAX $FE,Y",
    "CLV",         "LDA $D0FE,Y",  "TSX",         "*LAS $D0FE,Y",  "LDY $D0FE,X", "LDA $D0FE,X", "LDX $D0FE,Y", "*LAX $D0FE,Y",
    "CPY #$FE",    "CMP ($FE,X)",  "*NOP #$FE",   "*DCP ($FE,X)",  "CPY $FE",     "CMP $FE",     "DEC $FE",     "*DCP $FE",
    "INY",         "CMP #$FE",     "DEX",         "*SBX #$FE",     "CPY $D0FE",   "CMP $D0FE",   "DEC $D0FE",   "*DCP $D0FE",
    "BNE $C000",   "CMP ($FE),Y",  "*JAM",        "*DCP ($FE),Y",  "*NOP $FE,X",  "CMP $FE,X",   "DEC $FE,X",   "*DCP $FE,X",
    "CLD",         "CMP $D0FE,Y",  "*NOP",        "*DCP $D0FE,Y",  "*NOP $D0FE,X", "CMP $D0FE,X", "DEC $D0FE,X", "*DCP $D0FE,X",
    "CPX #$FE",    "SBC ($FE,X)",  "*NOP #$FE",   "*ISC ($FE,X)",  "CPX $FE",     "SBC $FE",     "INC $FE",     "*ISC $FE",
    "INX",         "SBC #$FE",     "NOP",         "*SBC #$FE",     "CPX $D0FE",   "SBC $D0FE",   "INC $D0FE",   "*ISC $D0FE",
    "BEQ $C000",   "SBC ($FE),Y",  "*JAM",        "*ISC ($FE),Y",  "*NOP $FE,X",  "SBC $FE,X",   "INC $FE,X",   "*ISC $FE,X",
    "SED",         "SBC $D0FE,Y",  "*NOP",        "*ISC $D0FE,Y",  "*NOP $D0FE,X", "SBC $D0FE,X", "INC $D0FE,X", "*ISC $D0FE,X",
};

// The instruction's length as its text shows it: no operand, a byte or a
// word, a branch's one byte of offset written as its target.
int LengthOfText(const std::string& text) {
    const std::size_t dollar = text.find('$');
    if (dollar == std::string::npos) return 1;
    if (text[0] == 'B' && text.compare(0, 3, "BIT") != 0 && text.compare(0, 3, "BRK") != 0) return 2;
    std::size_t digits = 0;
    while (dollar + 1 + digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[dollar + 1 + digits])))
        ++digits;
    return digits == 4 ? 3 : 2;
}

TEST(OpcodeMatrix, EveryOpcodeIsListedAsThePublishedMatrixHasIt) {
    const std::uint8_t operands[2] = {0xFE, 0xD0};
    int undocumented = 0;
    for (int op = 0; op < 256; ++op) {
        const auto byte = static_cast<std::uint8_t>(op);
        const bool documented = kMatrix[op][0] != '*';
        const std::string expected = documented ? kMatrix[op] : kMatrix[op] + 1;
        undocumented += !documented;
        const cpu::OpcodeInfo& all = cpu::DecodeOpcode(byte, true);
        const cpu::OpcodeInfo& plain = cpu::DecodeOpcode(byte, false);
        const cpu::FormattedInstruction text = FormatOpcode(all, operands, 0xC000);
        EXPECT_EQ(text.Text(), expected) << "opcode $" << std::hex << op;
        EXPECT_EQ(static_cast<std::size_t>(text.width), std::strlen(text.chars.data())) << op;
        EXPECT_EQ(all.documented, documented) << "opcode $" << std::hex << op;
        EXPECT_EQ(all.length, LengthOfText(expected)) << "opcode $" << std::hex << op;
        EXPECT_EQ(std::string(all.mnemonic), expected.substr(0, 3)) << "opcode $" << std::hex << op;
        // Without the undocumented opcodes only the 151 are instructions.
        EXPECT_EQ(cpu::FormatOpcode(plain, operands, 0xC000).Text(), documented ? expected : "") << op;
        EXPECT_EQ(plain.IsInstruction(), documented) << op;
        if (documented) {
            const int index = cpu::FindOpcode(op);
            ASSERT_GE(index, 0) << op;
            EXPECT_EQ(cpu::FormatInstruction(index, operands, 0xC000).Text(), expected) << "opcode $" << std::hex << op;
        } else {
            EXPECT_EQ(cpu::FindOpcode(op), -1) << op;
            EXPECT_EQ(plain.length, 1);
            EXPECT_EQ(plain.cycles, 0);
            EXPECT_TRUE(cpu::CycleText(plain).empty());
        }
    }
    EXPECT_EQ(undocumented, 105);
    EXPECT_EQ(256 - undocumented, cpu::kInstructionCount);
}

// The documented entries are the same in both views.
TEST(DecodeOpcode, KeepsTheDocumentedEntriesAndAddsTheOthersOnlyOnRequest) {
    for (int op = 0; op < 256; ++op) {
        const auto byte = static_cast<std::uint8_t>(op);
        const cpu::OpcodeInfo& plain = cpu::DecodeOpcode(byte, false);
        const cpu::OpcodeInfo& all = cpu::DecodeOpcode(byte, true);
        ASSERT_TRUE(all.IsInstruction()) << op;
        if (!plain.IsInstruction()) continue;
        EXPECT_STREQ(plain.mnemonic, all.mnemonic);
        EXPECT_EQ(plain.mode, all.mode);
        EXPECT_EQ(plain.length, all.length);
        EXPECT_EQ(plain.cycles, all.cycles);
        EXPECT_GT(plain.cycles, 0);
        EXPECT_EQ(plain.pageCrossExtra, all.pageCrossExtra);
    }
    EXPECT_TRUE(cpu::DecodeOpcode(0xA9, false).IsInstruction());
    EXPECT_FALSE(cpu::DecodeOpcode(0xA9, false).IsBranch());
    EXPECT_TRUE(cpu::DecodeOpcode(0xD0, false).IsBranch());
}

// A second statement of the timing, by the instruction's kind of access and
// its mode, as the programming manual explains the counts: reads pay for a
// page crossing under indexing, stores and read-modify-write instructions
// always take the extra cycle instead.
int ExpectedCycles(const std::string& name, cpu::AddressingMode mode, bool& pageExtra) {
    static const std::set<std::string> reads = {"ADC", "AND", "BIT", "CMP", "CPX", "CPY", "EOR", "LDA",
                                                "LDX", "LDY", "ORA", "SBC", "LAX", "LAS", "NOP"};
    static const std::set<std::string> writes = {"STA", "STX", "STY", "SAX", "SHA", "SHX", "SHY", "TAS"};
    static const std::set<std::string> modifies = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC",
                                                   "SLO", "RLA", "SRE", "RRA", "DCP", "ISC"};
    pageExtra = false;
    if (name == "JAM") return 0;
    if (name == "JSR") return 6;
    if (name == "JMP") return mode == cpu::Absolute ? 3 : 5;
    if (mode == cpu::Relative) return 2;
    if (mode == cpu::Implied) {
        if (name == "BRK") return 7;
        if (name == "RTI" || name == "RTS") return 6;
        if (name == "PHA" || name == "PHP") return 3;
        if (name == "PLA" || name == "PLP") return 4;
        return 2;
    }
    if (mode == cpu::Immediate || mode == cpu::Accumulator) return 2;  // also ANC, ALR, ARR, ANE, LXA, SBX
    const bool indexedAbsolute = mode == cpu::AbsoluteX || mode == cpu::AbsoluteY;
    if (reads.count(name)) {
        pageExtra = indexedAbsolute || mode == cpu::IndirectIndexed;
        switch (mode) {
            case cpu::ZeroPage: return 3;
            case cpu::ZeroPageX: case cpu::ZeroPageY: case cpu::Absolute: case cpu::AbsoluteX: case cpu::AbsoluteY: return 4;
            case cpu::IndexedIndirect: return 6;
            case cpu::IndirectIndexed: return 5;
            default: break;
        }
    }
    if (writes.count(name)) {
        switch (mode) {
            case cpu::ZeroPage: return 3;
            case cpu::ZeroPageX: case cpu::ZeroPageY: case cpu::Absolute: return 4;
            case cpu::AbsoluteX: case cpu::AbsoluteY: return 5;
            case cpu::IndexedIndirect: case cpu::IndirectIndexed: return 6;
            default: break;
        }
    }
    if (modifies.count(name)) {
        switch (mode) {
            case cpu::ZeroPage: return 5;
            case cpu::ZeroPageX: case cpu::Absolute: return 6;
            case cpu::AbsoluteX: case cpu::AbsoluteY: return 7;
            case cpu::IndexedIndirect: case cpu::IndirectIndexed: return 8;
            default: break;
        }
    }
    ADD_FAILURE() << "no rule for " << name << " in mode " << mode;
    return -1;
}

TEST(CycleCounts, FollowTheRulesOfAccessKindAndModeForAll256Opcodes) {
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true);
        ASSERT_TRUE(info.IsInstruction()) << op;
        bool pageExtra = false;
        const int expected = ExpectedCycles(info.mnemonic, info.mode, pageExtra);
        EXPECT_EQ(info.cycles, expected) << info.mnemonic << " $" << std::hex << op;
        EXPECT_EQ(info.pageCrossExtra, pageExtra) << info.mnemonic << " $" << std::hex << op;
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
    for (const auto& c : cases) EXPECT_EQ(cpu::CycleText(cpu::DecodeOpcode(c.opcode, true)), c.text);
    EXPECT_EQ(cpu::CycleText(cpu::DecodeOpcode(0x03, false)), "");
}

// Operands and addresses at the edges of their ranges, written out: zero
// and $FF bytes, words with a zero high byte (still the absolute form), and
// branch targets that wrap within 16 bits both ways.
TEST(FormatOpcode, WritesOperandsAndBranchTargetsAtTheEdges) {
    const struct {
        std::uint8_t opcode, lo, hi;
        int address;
        const char* text;
    } cases[] = {
        {0xA9, 0x00, 0x00, 0xC000, "LDA #$00"},      {0xA9, 0xFF, 0x00, 0xC000, "LDA #$FF"},
        {0xAD, 0x00, 0x00, 0xC000, "LDA $0000"},     {0xAD, 0xFF, 0xFF, 0xC000, "LDA $FFFF"},
        {0x9D, 0xFF, 0x00, 0xC000, "STA $00FF,X"},   {0xB6, 0xFF, 0x00, 0xC000, "LDX $FF,Y"},
        {0xA1, 0x00, 0x00, 0xC000, "LDA ($00,X)"},   {0xB1, 0xFF, 0x00, 0xC000, "LDA ($FF),Y"},
        {0x6C, 0xFF, 0xFF, 0xC000, "JMP ($FFFF)"},   {0x20, 0xD2, 0xFF, 0xC000, "JSR $FFD2"},
        {0xF0, 0xFE, 0x00, 0x0801, "BEQ $0801"},     {0xD0, 0x00, 0x00, 0xFFFE, "BNE $0000"},
        {0xD0, 0x7F, 0x00, 0xFFFF, "BNE $0080"},     {0x30, 0x7F, 0x00, 0xFF7F, "BMI $0000"},
        {0x10, 0x80, 0x00, 0x0000, "BPL $FF82"},     {0x90, 0x80, 0x00, 0x0080, "BCC $0002"},
        {0xB0, 0x80, 0x00, 0x007E, "BCS $0000"},     {0x50, 0x7F, 0x00, 0x0000, "BVC $0081"},
        {0xA7, 0xFE, 0x00, 0x0000, "LAX $FE"},       {0x89, 0x00, 0x00, 0x0000, "NOP #$00"},
    };
    for (const auto& c : cases) {
        const std::uint8_t operands[2] = {c.lo, c.hi};
        const cpu::FormattedInstruction text = cpu::FormatOpcode(cpu::DecodeOpcode(c.opcode, true), operands, c.address);
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_STREQ(text.chars.data(), c.text);
        EXPECT_EQ(text.width, static_cast<int>(std::strlen(c.text)));
    }
    const std::uint8_t operands[2] = {0xFE, 0xD0};
    EXPECT_EQ(cpu::FormatOpcode(cpu::DecodeOpcode(0xA7, false), operands, 0).width, 0);
    EXPECT_STREQ(cpu::FormatOpcode(cpu::DecodeOpcode(0xA7, false), operands, 0).chars.data(), "");
}

TEST(UndocumentedMnemonic, AnswersPerAssemblerAndNeverForDocumentedOpcodes) {
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0xCB, cpu::Assembler::Acme), "sbx");
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0xCB, cpu::Assembler::Ca65), "axs");
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0xAB, cpu::Assembler::Ca65), "lax");
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0xAB, cpu::Assembler::Tass64), "lxa");
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0x4B, cpu::Assembler::Dasm), "asr");
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0xFF, cpu::Assembler::Dasm), "isb");
    EXPECT_EQ(cpu::UndocumentedMnemonic(0x02, cpu::Assembler::Dasm), nullptr);
    EXPECT_STREQ(cpu::UndocumentedMnemonic(0x02, cpu::Assembler::Acme), "jam");
    EXPECT_EQ(cpu::UndocumentedMnemonic(0xEB, cpu::Assembler::Tass64), nullptr);
    for (int op = 0; op < 256; ++op) {
        if (cpu::FindOpcode(op) < 0) continue;
        for (cpu::Assembler a : {cpu::Assembler::Acme, cpu::Assembler::Tass64, cpu::Assembler::Ca65, cpu::Assembler::Dasm}) {
            EXPECT_EQ(cpu::UndocumentedMnemonic(static_cast<std::uint8_t>(op), a), nullptr);
        }
    }
}

}  // namespace
}  // namespace korpel
