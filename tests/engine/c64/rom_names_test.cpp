#include "c64/rom_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>

#include "assemblers.h"
#include "cpu/undocumented_opcodes.h"
#include "c64/device_comments.h"
#include "cpu/instruction_set.h"

namespace korpel::c64 {
namespace {

struct NamedTable {
    const char* what;
    std::span<const MachineSymbol> symbols;
};

std::vector<NamedTable> Tables() {
    return {{"KERNAL jump table", KernalJumpTable()}, {"ROM routines", RomRoutines()},
            {"hardware vectors", HardwareVectors()},
            {"RAM vectors", RamVectors()},           {"BASIC vectors", BasicVectors()},
            {"system variables", SystemVariables()}, {"I/O registers", IoRegisters()}};
}

std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

TEST(MachineNames, EveryTableIsSortedAndNoTwoSymbolsShareAByteOrAName) {
    std::map<int, std::string> owner;  // every byte any symbol covers
    std::set<std::string> names;
    for (const NamedTable& table : Tables()) {
        ASSERT_FALSE(table.symbols.empty()) << table.what;
        for (std::size_t i = 0; i < table.symbols.size(); ++i) {
            const MachineSymbol& s = table.symbols[i];
            if (i > 0) {
                EXPECT_LT(table.symbols[i - 1].address, s.address) << table.what << ": " << s.name;
            }
            EXPECT_GE(s.size, 1) << s.name;
            EXPECT_LE(s.address + s.size, 0x10000) << s.name;
            for (int a = s.address; a < s.address + s.size; ++a)
                EXPECT_TRUE(owner.emplace(a, s.name).second) << s.name << " overlaps " << owner[a];
            EXPECT_TRUE(names.insert(Upper(s.name)).second) << "name twice: " << s.name;
        }
    }
}

// Names every assembler takes as a symbol: a letter, then letters, digits
// and underscores, and never an instruction's or a register's name.
TEST(MachineNames, AreIdentifiersThatNoMnemonicOrRegisterShadows) {
    std::set<std::string> reserved = {"A", "X", "Y", "S", "P", "PC", "SP"};
    for (const auto& m : cpu::MnemonicTable) reserved.insert(m);
    for (const cpu::UndocumentedOpcode& row : cpu::UndocumentedTable) {
        reserved.insert(row.mnemonic);
        for (const char* alias : {row.acme, row.tass64, row.ca65, row.dasm, row.kickass})
            if (alias) reserved.insert(Upper(alias));
    }
    for (const NamedTable& table : Tables()) {
        for (const MachineSymbol& s : table.symbols) {
            const std::string name = s.name;
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
            for (char c : name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_')
                                    << name;
            EXPECT_FALSE(reserved.count(name)) << name;
        }
    }
}

TEST(MachineNames, CoverTheRangesTheyStandFor) {
    const struct {
        std::span<const MachineSymbol> table;
        int first, last, step, size;
    } ranges[] = {
        {KernalJumpTable(), 0xFF81, 0xFFF3, 3, 3},
        {HardwareVectors(), 0xFFFA, 0xFFFE, 2, 2},
        {RamVectors(), 0x0314, 0x0332, 2, 2},
        {BasicVectors(), 0x0300, 0x030A, 2, 2},
    };
    for (const auto& r : ranges) {
        ASSERT_EQ(static_cast<int>(r.table.size()), (r.last - r.first) / r.step + 1);
        for (std::size_t i = 0; i < r.table.size(); ++i) {
            EXPECT_EQ(r.table[i].address, r.first + static_cast<int>(i) * r.step) << r.table[i].name;
            EXPECT_EQ(r.table[i].size, r.size) << r.table[i].name;
        }
    }
    // One name per register the device comments describe, and no other.
    std::set<int> devices, registers;
    for (int i = 0; c64::DeviceCommentTable[i].address >= 0; ++i) devices.insert(c64::DeviceCommentTable[i].address);
    for (const MachineSymbol& s : IoRegisters()) registers.insert(s.address);
    EXPECT_EQ(registers, devices);
    EXPECT_EQ(devices.size(), static_cast<std::size_t>(c64::kDeviceCommentCount));
}

TEST(MachineName, NamesTheFirstByteAndFindsTheSymbolOfEveryByte) {
    const struct {
        std::uint16_t address;
        const char* name;         // MachineName
        const char* containing;   // FindMachineSymbol
    } cases[] = {
        {0xFFD2, "CHROUT", "CHROUT"}, {0xFFD3, nullptr, "CHROUT"},  {0xFFCF, "CHRIN", "CHRIN"},
        {0xFF81, "CINT", "CINT"},     {0xFF80, nullptr, nullptr},   {0xFFF6, nullptr, nullptr},
        {0xFFFE, "IRQ_VECTOR", "IRQ_VECTOR"}, {0xFFFF, nullptr, "IRQ_VECTOR"},
        {0x0314, "CINV", "CINV"},     {0x0315, nullptr, "CINV"},    {0x0333, nullptr, "ISAVE"},
        {0x0334, nullptr, nullptr},   {0x0300, "IERROR", "IERROR"}, {0x0001, "R6510", "R6510"},
        {0x0002, nullptr, nullptr},   {0x00A2, nullptr, "TIME"},    {0x03FB, nullptr, "TBUFFR"},
        {0x03FC, nullptr, nullptr},   {0xD020, "VIC_BORDER", "VIC_BORDER"},
        {0xD412, "SID_V3_CTRL", "SID_V3_CTRL"}, {0xDC0D, "CIA1_ICR", "CIA1_ICR"},
        {0xDD00, "CIA2_PRA", "CIA2_PRA"}, {0xD040, nullptr, nullptr}, {0x0000, "D6510", "D6510"},
        {0xEA31, "KEY", "KEY"},       {0xEA81, "IRQ_RETURN", "IRQ_RETURN"}, {0xE544, "CLSR", "CLSR"},
        {0x0287, "GDCOL", "GDCOL"},   {0x0258, nullptr, "BUF"},     {0x0259, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = MachineName(c.address);
        const MachineSymbol* symbol = FindMachineSymbol(c.address);
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name, nullptr) << c.address;
        }
        if (c.containing) {
            ASSERT_NE(symbol, nullptr) << c.address;
            EXPECT_STREQ(symbol->name, c.containing);
        } else {
            EXPECT_EQ(symbol, nullptr) << c.address;
        }
    }
    // Whole range against the tables.
    for (int a = 0; a < 0x10000; ++a) {
        const char* expected = nullptr;
        for (const NamedTable& table : Tables())
            for (const MachineSymbol& s : table.symbols)
                if (s.address == a) expected = s.name;
        ASSERT_EQ(MachineName(static_cast<std::uint16_t>(a)), expected) << a;
    }
}

// The KERNAL's jump table, RAM vectors and BASIC vectors written down name by
// name, not read from the tables under test: the jump table's common names
// from the Programmer's Reference Guide's KERNAL chapter (checked against the
// ROM's JMP bytes), the vectors under Commodore's own names from its KERNAL
// source (KERNAL_C64_03, "declare").
TEST(MachineName, NamesEveryKernalEntryAndVectorAsPublished) {
    const char* const jumps[] = {
        "CINT",   "IOINIT", "RAMTAS", "RESTOR", "VECTOR", "SETMSG", "SECOND", "TKSA",   "MEMTOP", "MEMBOT",
        "SCNKEY", "SETTMO", "ACPTR",  "CIOUT",  "UNTLK",  "UNLSN",  "LISTEN", "TALK",   "READST", "SETLFS",
        "SETNAM", "OPEN",   "CLOSE",  "CHKIN",  "CHKOUT", "CLRCHN", "CHRIN",  "CHROUT", "LOAD",   "SAVE",
        "SETTIM", "RDTIM",  "STOP",   "GETIN",  "CLALL",  "UDTIM",  "SCREEN", "PLOT",   "IOBASE",
    };  // $FF81, $FF84, ... $FFF3
    const char* const ramVectors[] = {
        "CINV",   "CBINV",  "NMINV",  "IOPEN",  "ICLOSE", "ICHKIN", "ICKOUT", "ICLRCH",
        "IBASIN", "IBSOUT", "ISTOP",  "IGETIN", "ICLALL", "USRCMD", "ILOAD",  "ISAVE",
    };  // $0314, $0316, ... $0332
    const char* const basicVectors[] = {"IERROR", "IMAIN", "ICRNCH", "IQPLOP", "IGONE", "IEVAL"};  // $0300 ...
    const struct {
        std::span<const char* const> names;
        int first, step;
    } tables[] = {{jumps, 0xFF81, 3}, {ramVectors, 0x0314, 2}, {basicVectors, 0x0300, 2}};
    for (const auto& table : tables) {
        for (std::size_t i = 0; i < table.names.size(); ++i) {
            const auto address = static_cast<std::uint16_t>(table.first + static_cast<int>(i) * table.step);
            const char* name = MachineName(address);
            ASSERT_NE(name, nullptr) << std::hex << address;
            EXPECT_STREQ(name, table.names[i]) << std::hex << address;
        }
    }
    EXPECT_EQ(std::size(jumps), 39u);
}

class NamesAssemble : public ::testing::TestWithParam<cpu::Assembler> {};

// All names as equates, each used once: every assembler must take them and
// give the address back (zero page as zero page).
TEST_P(NamesAssemble, EveryNameIsAnEquateTheAssemblerResolves) {
    const cpu::Assembler assembler = GetParam();
    ASSERT_TRUE(test::AssemblerInstalled(assembler))
        << test::AssemblerName(assembler) << " is not installed; scripts/install-deps.sh installs it";
    std::string equates, uses;
    test::Bytes expected;
    for (const NamedTable& table : Tables()) {
        for (const MachineSymbol& s : table.symbols) {
            char line[64];
            // Zero page with two digits: ACME keeps a symbol defined as $00FB absolute.
            std::snprintf(line, sizeof line, s.address < 0x100 ? "%s = $%02X\n" : "%s = $%04X\n", s.name, s.address);
            equates += line;
            uses += std::string("lda ") + s.name + "\n";
            if (s.address < 0x100) {
                expected.insert(expected.end(), {0xA5, static_cast<std::uint8_t>(s.address)});
            } else {
                expected.insert(expected.end(), {0xAD, static_cast<std::uint8_t>(s.address),
                                                 static_cast<std::uint8_t>(s.address >> 8)});
            }
        }
    }
    const test::AssemblyResult result = test::AssembleAt1000(assembler, uses, equates);
    ASSERT_TRUE(result.ok) << result.log;
    EXPECT_EQ(result.bytes, expected) << result.log;
}

INSTANTIATE_TEST_SUITE_P(Assemblers, NamesAssemble,
                         ::testing::Values(cpu::Assembler::Acme, cpu::Assembler::Tass64, cpu::Assembler::Ca65, cpu::Assembler::Dasm),
                         [](const auto& info) { return std::string(test::AssemblerName(info.param)) == "64tass"
                                                           ? std::string("Tass64")
                                                           : std::string(test::AssemblerName(info.param)); });

}  // namespace
}  // namespace korpel::c64
