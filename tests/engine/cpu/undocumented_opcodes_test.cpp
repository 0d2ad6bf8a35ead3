// Every mnemonic the tables give, documented and undocumented, assembled by
// the real assembler it is meant for: each must give back exactly its opcode
// and operand bytes, and where a table says "none", no name the others use
// may give that byte either.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "assemblers.h"
#include "cpu/opcode_info.h"
#include "cpu/undocumented_opcodes.h"

namespace korpel {
namespace {

using test::Bytes;

constexpr cpu::Assembler kAssemblers[] = {cpu::Assembler::Acme, cpu::Assembler::Tass64, cpu::Assembler::Ca65, cpu::Assembler::Dasm};

std::string Lower(const char* name) {
    std::string s = name;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Operand bytes that differ from opcode to opcode; a word's high byte is
// never zero, so no assembler may pick the zero-page form.
void OperandsFor(int opcode, std::uint8_t operands[2]) {
    operands[0] = static_cast<std::uint8_t>(opcode * 7 + 0x13);
    operands[1] = static_cast<std::uint8_t>(0x10 + (opcode & 0x3F));
}

// One statement in the syntax all four assemblers share.
std::string Statement(const std::string& mnemonic, cpu::AddressingMode mode, const std::uint8_t* operands, int address) {
    const unsigned byte = operands[0], word = operands[0] + 256u * operands[1];
    const unsigned target = static_cast<unsigned>(address + 2 + static_cast<std::int8_t>(operands[0])) & 0xFFFF;
    char text[40];
    switch (mode) {
        case cpu::Accumulator: case cpu::Implied: std::snprintf(text, sizeof text, "%s", mnemonic.c_str()); break;
        case cpu::Immediate: std::snprintf(text, sizeof text, "%s #$%02X", mnemonic.c_str(), byte); break;
        case cpu::ZeroPage: std::snprintf(text, sizeof text, "%s $%02X", mnemonic.c_str(), byte); break;
        case cpu::ZeroPageX: std::snprintf(text, sizeof text, "%s $%02X,x", mnemonic.c_str(), byte); break;
        case cpu::ZeroPageY: std::snprintf(text, sizeof text, "%s $%02X,y", mnemonic.c_str(), byte); break;
        case cpu::Absolute: std::snprintf(text, sizeof text, "%s $%04X", mnemonic.c_str(), word); break;
        case cpu::AbsoluteX: std::snprintf(text, sizeof text, "%s $%04X,x", mnemonic.c_str(), word); break;
        case cpu::AbsoluteY: std::snprintf(text, sizeof text, "%s $%04X,y", mnemonic.c_str(), word); break;
        case cpu::IndexedIndirect: std::snprintf(text, sizeof text, "%s ($%02X,x)", mnemonic.c_str(), byte); break;
        case cpu::IndirectIndexed: std::snprintf(text, sizeof text, "%s ($%02X),y", mnemonic.c_str(), byte); break;
        case cpu::Relative: std::snprintf(text, sizeof text, "%s $%04X", mnemonic.c_str(), target); break;
        case cpu::Indirect: std::snprintf(text, sizeof text, "%s ($%04X)", mnemonic.c_str(), word); break;
    }
    return text;
}

Bytes Encoding(int opcode, int length) {
    std::uint8_t operands[2];
    OperandsFor(opcode, operands);
    Bytes bytes{static_cast<std::uint8_t>(opcode)};
    for (int k = 0; k < length - 1; ++k) bytes.push_back(operands[k]);
    return bytes;
}

class AssemblerSweep : public ::testing::TestWithParam<cpu::Assembler> {};

// All 256 opcodes in one source: the mnemonic of each opcode the assembler
// has a name for, and the bytes must come back in order.
TEST_P(AssemblerSweep, EveryNamedOpcodeAssemblesToItsBytes) {
    const cpu::Assembler assembler = GetParam();
    ASSERT_TRUE(test::AssemblerInstalled(assembler))
        << test::AssemblerName(assembler) << " is not installed; scripts/install-deps.sh installs it";
    std::string source;
    Bytes expected;
    int named = 0;
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true);
        const char* name = info.documented ? info.mnemonic : cpu::UndocumentedMnemonic(static_cast<std::uint8_t>(op),
                                                                                 assembler);
        if (name == nullptr) continue;
        std::uint8_t operands[2];
        OperandsFor(op, operands);
        source += Statement(Lower(name), info.mode, operands, 0x1000 + static_cast<int>(expected.size())) + "\n";
        const Bytes bytes = Encoding(op, info.length);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        ++named;
    }
    const test::AssemblyResult result = test::AssembleAt1000(assembler, source);
    ASSERT_TRUE(result.ok) << result.log << "\n" << source;
    ASSERT_EQ(result.bytes.size(), expected.size()) << result.log;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(result.bytes[i], expected[i]) << "byte " << i << " of:\n" << source;
    EXPECT_GE(named, assembler == cpu::Assembler::Dasm ? 151 + 69 : 151 + 70);
}

// Where the table says an assembler has no name, none of the names in the
// row (the listing's and the other assemblers') gives exactly that byte.
TEST_P(AssemblerSweep, NoKnownNameGivesAnOpcodeTheTableLeavesUnnamed) {
    const cpu::Assembler assembler = GetParam();
    ASSERT_TRUE(test::AssemblerInstalled(assembler))
        << test::AssemblerName(assembler) << " is not installed; scripts/install-deps.sh installs it";
    for (const cpu::UndocumentedOpcode& row : cpu::UndocumentedTable) {
        if (UndocumentedMnemonic(row.opcode, assembler) != nullptr) continue;
        std::set<std::string> names = {Lower(row.mnemonic)};
        for (const char* other : {row.acme, row.tass64, row.ca65, row.dasm})
            if (other) names.insert(other);
        std::uint8_t operands[2];
        OperandsFor(row.opcode, operands);
        const Bytes unwanted = Encoding(row.opcode, 1 + cpu::OperandLengthTable[row.mode]);
        for (const std::string& name : names) {
            const std::string statement = Statement(name, row.mode, operands, 0x1000);
            const test::AssemblyResult result = test::AssembleAt1000(assembler, statement);
            EXPECT_FALSE(result.ok && result.bytes == unwanted)
                << test::AssemblerName(assembler) << " does give $" << std::hex << int(row.opcode) << " for `"
                << statement << "`: the table should name it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assemblers, AssemblerSweep, ::testing::ValuesIn(kAssemblers),
                         [](const auto& info) { return std::string(test::AssemblerName(info.param)) == "64tass"
                                                           ? std::string("Tass64")
                                                           : std::string(test::AssemblerName(info.param)); });

}  // namespace
}  // namespace korpel
