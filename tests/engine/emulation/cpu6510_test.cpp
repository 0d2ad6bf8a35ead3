// The 6510 core against values written down from the documentation: the
// MCS6500 programming manual for the documented opcodes, "NMOS 6510
// Unintended Opcodes - No More Secrets" for the others, Bruce Clark's
// "Decimal Mode" tutorial (6502.org) for BCD arithmetic.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cpu/cycle_counts.h"
#include "cpu/opcode_info.h"
#include "flat_bus.h"

namespace korpel {
namespace {

using emulation::CpuStop;
using test::FlatBus;
using test::FlatCpu;
using test::Step;

constexpr std::uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, V = 0x40, N = 0x80, U = 0x20;

struct State {
    std::uint8_t a, x, y, p, m, s;
};

// One row: a mnemonic's result for operands at its edges. For the
// accumulator forms of the shifts, m stands for A.
struct Case {
    const char* mnemonic;
    State in, out;
};

// clang-format off
const Case kCases[] = {
    //        A    X    Y    P      M    S          A    X    Y    P        M    S
    {"ORA", {0x00,0x11,0x22,U,    0x00,0xFD}, {0x00,0x11,0x22,U|Z,    0x00,0xFD}},
    {"ORA", {0x80,0x11,0x22,U|Z,  0x01,0xFD}, {0x81,0x11,0x22,U|N,    0x01,0xFD}},
    {"AND", {0xF0,0x11,0x22,U,    0x0F,0xFD}, {0x00,0x11,0x22,U|Z,    0x0F,0xFD}},
    {"AND", {0xFF,0x11,0x22,U|Z,  0x80,0xFD}, {0x80,0x11,0x22,U|N,    0x80,0xFD}},
    {"EOR", {0xFF,0x11,0x22,U,    0xFF,0xFD}, {0x00,0x11,0x22,U|Z,    0xFF,0xFD}},
    {"EOR", {0x0F,0x11,0x22,U,    0xF0,0xFD}, {0xFF,0x11,0x22,U|N,    0xF0,0xFD}},
    {"ADC", {0x7F,0x11,0x22,U,    0x01,0xFD}, {0x80,0x11,0x22,U|N|V,  0x01,0xFD}},
    {"ADC", {0xFF,0x11,0x22,U,    0x01,0xFD}, {0x00,0x11,0x22,U|Z|C,  0x01,0xFD}},
    {"ADC", {0x80,0x11,0x22,U|C,  0x80,0xFD}, {0x01,0x11,0x22,U|V|C,  0x80,0xFD}},
    {"ADC", {0x00,0x11,0x22,U|C,  0x00,0xFD}, {0x01,0x11,0x22,U,      0x00,0xFD}},
    {"SBC", {0x00,0x11,0x22,U|C,  0x01,0xFD}, {0xFF,0x11,0x22,U|N,    0x01,0xFD}},
    {"SBC", {0x80,0x11,0x22,U|C,  0x01,0xFD}, {0x7F,0x11,0x22,U|V|C,  0x01,0xFD}},
    {"SBC", {0x50,0x11,0x22,U|C,  0x50,0xFD}, {0x00,0x11,0x22,U|Z|C,  0x50,0xFD}},
    {"SBC", {0x50,0x11,0x22,U,    0x4F,0xFD}, {0x00,0x11,0x22,U|Z|C,  0x4F,0xFD}},
    {"CMP", {0x40,0x11,0x22,U,    0x40,0xFD}, {0x40,0x11,0x22,U|Z|C,  0x40,0xFD}},
    {"CMP", {0x40,0x11,0x22,U|C,  0x41,0xFD}, {0x40,0x11,0x22,U|N,    0x41,0xFD}},
    {"CMP", {0x00,0x11,0x22,U,    0x80,0xFD}, {0x00,0x11,0x22,U|N,    0x80,0xFD}},
    {"CPX", {0x11,0x40,0x22,U,    0x40,0xFD}, {0x11,0x40,0x22,U|Z|C,  0x40,0xFD}},
    {"CPX", {0x11,0x40,0x22,U,    0x3F,0xFD}, {0x11,0x40,0x22,U|C,    0x3F,0xFD}},
    {"CPY", {0x11,0x22,0x40,U,    0x40,0xFD}, {0x11,0x22,0x40,U|Z|C,  0x40,0xFD}},
    {"CPY", {0x11,0x22,0x40,U|C,  0x41,0xFD}, {0x11,0x22,0x40,U|N,    0x41,0xFD}},
    {"BIT", {0x01,0x11,0x22,U,    0xC0,0xFD}, {0x01,0x11,0x22,U|N|V|Z,0xC0,0xFD}},
    {"BIT", {0x40,0x11,0x22,U|N,  0x40,0xFD}, {0x40,0x11,0x22,U|V,    0x40,0xFD}},
    {"LDA", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x00,0x11,0x22,U|Z,    0x00,0xFD}},
    {"LDA", {0x55,0x11,0x22,U|Z,  0x80,0xFD}, {0x80,0x11,0x22,U|N,    0x80,0xFD}},
    {"LDX", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x00,0x22,U|Z,    0x00,0xFD}},
    {"LDX", {0x55,0x11,0x22,U,    0x90,0xFD}, {0x55,0x90,0x22,U|N,    0x90,0xFD}},
    {"LDY", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x11,0x00,U|Z,    0x00,0xFD}},
    {"LDY", {0x55,0x11,0x22,U,    0xA0,0xFD}, {0x55,0x11,0xA0,U|N,    0xA0,0xFD}},
    {"STA", {0x99,0x11,0x22,U|Z,  0x00,0xFD}, {0x99,0x11,0x22,U|Z,    0x99,0xFD}},
    {"STX", {0x99,0x11,0x22,U,    0x00,0xFD}, {0x99,0x11,0x22,U,      0x11,0xFD}},
    {"STY", {0x99,0x11,0x22,U,    0x00,0xFD}, {0x99,0x11,0x22,U,      0x22,0xFD}},
    {"ASL", {0x55,0x11,0x22,U,    0x81,0xFD}, {0x55,0x11,0x22,U|C,    0x02,0xFD}},
    {"ASL", {0x55,0x11,0x22,U|C,  0x40,0xFD}, {0x55,0x11,0x22,U|N,    0x80,0xFD}},
    {"LSR", {0x55,0x11,0x22,U,    0x01,0xFD}, {0x55,0x11,0x22,U|Z|C,  0x00,0xFD}},
    {"LSR", {0x55,0x11,0x22,U|N,  0x80,0xFD}, {0x55,0x11,0x22,U,      0x40,0xFD}},
    {"ROL", {0x55,0x11,0x22,U,    0x80,0xFD}, {0x55,0x11,0x22,U|Z|C,  0x00,0xFD}},
    {"ROL", {0x55,0x11,0x22,U|C,  0x40,0xFD}, {0x55,0x11,0x22,U|N,    0x81,0xFD}},
    {"ROR", {0x55,0x11,0x22,U,    0x01,0xFD}, {0x55,0x11,0x22,U|Z|C,  0x00,0xFD}},
    {"ROR", {0x55,0x11,0x22,U|C,  0x00,0xFD}, {0x55,0x11,0x22,U|N,    0x80,0xFD}},
    {"INC", {0x55,0x11,0x22,U,    0xFF,0xFD}, {0x55,0x11,0x22,U|Z,    0x00,0xFD}},
    {"INC", {0x55,0x11,0x22,U,    0x7F,0xFD}, {0x55,0x11,0x22,U|N,    0x80,0xFD}},
    {"DEC", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x11,0x22,U|N,    0xFF,0xFD}},
    {"DEC", {0x55,0x11,0x22,U,    0x01,0xFD}, {0x55,0x11,0x22,U|Z,    0x00,0xFD}},
    {"INX", {0x55,0xFF,0x22,U,    0x00,0xFD}, {0x55,0x00,0x22,U|Z,    0x00,0xFD}},
    {"INY", {0x55,0x11,0x7F,U,    0x00,0xFD}, {0x55,0x11,0x80,U|N,    0x00,0xFD}},
    {"DEX", {0x55,0x00,0x22,U,    0x00,0xFD}, {0x55,0xFF,0x22,U|N,    0x00,0xFD}},
    {"DEY", {0x55,0x11,0x01,U,    0x00,0xFD}, {0x55,0x11,0x00,U|Z,    0x00,0xFD}},
    {"TAX", {0x80,0x11,0x22,U,    0x00,0xFD}, {0x80,0x80,0x22,U|N,    0x00,0xFD}},
    {"TAY", {0x00,0x11,0x22,U,    0x00,0xFD}, {0x00,0x11,0x00,U|Z,    0x00,0xFD}},
    {"TXA", {0x55,0x00,0x22,U,    0x00,0xFD}, {0x00,0x00,0x22,U|Z,    0x00,0xFD}},
    {"TYA", {0x55,0x11,0x90,U,    0x00,0xFD}, {0x90,0x11,0x90,U|N,    0x00,0xFD}},
    {"TSX", {0x55,0x11,0x22,U,    0x00,0x80}, {0x55,0x80,0x22,U|N,    0x00,0x80}},
    {"TXS", {0x55,0x00,0x22,U,    0x00,0xFD}, {0x55,0x00,0x22,U,      0x00,0x00}},
    {"CLC", {0x55,0x11,0x22,U|C|N,0x00,0xFD}, {0x55,0x11,0x22,U|N,    0x00,0xFD}},
    {"SEC", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x11,0x22,U|C,    0x00,0xFD}},
    {"CLD", {0x55,0x11,0x22,U|D,  0x00,0xFD}, {0x55,0x11,0x22,U,      0x00,0xFD}},
    {"SED", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x11,0x22,U|D,    0x00,0xFD}},
    {"CLV", {0x55,0x11,0x22,U|V,  0x00,0xFD}, {0x55,0x11,0x22,U,      0x00,0xFD}},
    {"CLI", {0x55,0x11,0x22,U|I,  0x00,0xFD}, {0x55,0x11,0x22,U,      0x00,0xFD}},
    {"SEI", {0x55,0x11,0x22,U,    0x00,0xFD}, {0x55,0x11,0x22,U|I,    0x00,0xFD}},
    {"NOP", {0x55,0x11,0x22,U|C,  0x5A,0xFD}, {0x55,0x11,0x22,U|C,    0x5A,0xFD}},
    // Undocumented
    {"SLO", {0x01,0x11,0x22,U,    0x81,0xFD}, {0x03,0x11,0x22,U|C,    0x02,0xFD}},
    {"RLA", {0xFF,0x11,0x22,U|C,  0x80,0xFD}, {0x01,0x11,0x22,U|C,    0x01,0xFD}},
    {"SRE", {0xFF,0x11,0x22,U,    0x03,0xFD}, {0xFE,0x11,0x22,U|N|C,  0x01,0xFD}},
    {"RRA", {0x10,0x11,0x22,U|C,  0x02,0xFD}, {0x91,0x11,0x22,U|N,    0x81,0xFD}},
    {"SAX", {0xF0,0x3C,0x22,U,    0x00,0xFD}, {0xF0,0x3C,0x22,U,      0x30,0xFD}},
    {"LAX", {0x55,0x11,0x22,U,    0x80,0xFD}, {0x80,0x80,0x22,U|N,    0x80,0xFD}},
    {"DCP", {0x40,0x11,0x22,U,    0x41,0xFD}, {0x40,0x11,0x22,U|Z|C,  0x40,0xFD}},
    {"ISC", {0x20,0x11,0x22,U|C,  0x0F,0xFD}, {0x10,0x11,0x22,U|C,    0x10,0xFD}},
    {"ANC", {0xFF,0x11,0x22,U,    0x80,0xFD}, {0x80,0x11,0x22,U|N|C,  0x80,0xFD}},
    {"ALR", {0xFF,0x11,0x22,U,    0x03,0xFD}, {0x01,0x11,0x22,U|C,    0x03,0xFD}},
    {"ARR", {0xFF,0x11,0x22,U|C,  0xFF,0xFD}, {0xFF,0x11,0x22,U|N|C,  0xFF,0xFD}},
    {"ARR", {0xFF,0x11,0x22,U,    0x40,0xFD}, {0x20,0x11,0x22,U|V,    0x40,0xFD}},
    {"ARR", {0xFF,0x11,0x22,U|D|C,0xFF,0xFD}, {0x55,0x11,0x22,U|D|N|C,0xFF,0xFD}},
    {"SBX", {0xF0,0x3C,0x22,U,    0x10,0xFD}, {0xF0,0x20,0x22,U|C,    0x10,0xFD}},
    {"SBX", {0xF0,0x0F,0x22,U|C,  0x01,0xFD}, {0xF0,0xFF,0x22,U|N,    0x01,0xFD}},
    // ANE and LXA with the magic constant $EE
    {"ANE", {0x00,0xFF,0x22,U,    0xFF,0xFD}, {0xEE,0xFF,0x22,U|N,    0xFF,0xFD}},
    {"ANE", {0x11,0x0F,0x22,U,    0xF1,0xFD}, {0x01,0x0F,0x22,U,      0xF1,0xFD}},
    {"LXA", {0x00,0x11,0x22,U,    0xFF,0xFD}, {0xEE,0xEE,0x22,U|N,    0xFF,0xFD}},
    {"LXA", {0x01,0x11,0x22,U,    0x10,0xFD}, {0x00,0x00,0x22,U|Z,    0x10,0xFD}},
    {"LAS", {0x55,0x11,0x22,U,    0xF0,0x3F}, {0x30,0x30,0x22,U,      0xF0,0x30}},
};
// clang-format on

constexpr std::uint16_t kCode = 0x0400, kAbsolute = 0x1234, kZeroPage = 0x44, kPointer = 0x60;

// Places the instruction at kCode with its operand set up so that the
// effective address is kZeroPage or kAbsolute for the case's X and Y, the
// operand value there; returns that address (or the immediate's).
std::uint16_t Place(FlatBus& bus, std::uint8_t opcode, cpu::AddressingMode mode, const State& in) {
    auto& m = bus.memory;
    m[kCode] = opcode;
    std::uint16_t ea = 0;
    auto abs = [&](std::uint16_t base) {
        m[kCode + 1] = static_cast<std::uint8_t>(base);
        m[kCode + 2] = static_cast<std::uint8_t>(base >> 8);
    };
    switch (mode) {
        case cpu::Immediate: ea = kCode + 1; break;
        case cpu::ZeroPage: ea = kZeroPage; m[kCode + 1] = kZeroPage; break;
        case cpu::ZeroPageX: ea = kZeroPage; m[kCode + 1] = static_cast<std::uint8_t>(kZeroPage - in.x); break;
        case cpu::ZeroPageY: ea = kZeroPage; m[kCode + 1] = static_cast<std::uint8_t>(kZeroPage - in.y); break;
        case cpu::Absolute: ea = kAbsolute; abs(kAbsolute); break;
        case cpu::AbsoluteX: ea = kAbsolute; abs(static_cast<std::uint16_t>(kAbsolute - in.x)); break;
        case cpu::AbsoluteY: ea = kAbsolute; abs(static_cast<std::uint16_t>(kAbsolute - in.y)); break;
        case cpu::IndexedIndirect:
            ea = kAbsolute;
            m[kCode + 1] = static_cast<std::uint8_t>(kPointer - in.x);
            m[kPointer] = 0x34;
            m[kPointer + 1] = 0x12;
            break;
        case cpu::IndirectIndexed: {
            ea = kAbsolute;
            const std::uint16_t base = static_cast<std::uint16_t>(kAbsolute - in.y);
            m[kCode + 1] = kPointer;
            m[kPointer] = static_cast<std::uint8_t>(base);
            m[kPointer + 1] = static_cast<std::uint8_t>(base >> 8);
            break;
        }
        default: return 0;
    }
    m[ea] = in.m;
    return ea;
}

void Load(FlatCpu& cpu, const State& in) {
    cpu.regs.a = in.a;
    cpu.regs.x = in.x;
    cpu.regs.y = in.y;
    cpu.regs.p = in.p;
    cpu.regs.s = in.s;
    cpu.regs.pc = kCode;
    cpu.cycles = 0;
}

std::string Hex(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", v);
    return text;
}

// Every opcode of every mnemonic in the table, in every mode it has:
// result, flags, the byte in memory, and the table's cycle count when no
// page is crossed.
TEST(Cpu6510, EveryOpcodeGivesTheDocumentedResultAndFlags) {
    int covered[256] = {};
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true);
        for (const Case& c : kCases) {
            if (std::strcmp(info.mnemonic, c.mnemonic) != 0) continue;
            auto bus = std::make_unique<FlatBus>();
            FlatCpu cpu(*bus);
            Load(cpu, c.in);
            State in = c.in, out = c.out;
            if (info.mode == cpu::Accumulator) {
                in.a = in.m;
                cpu.regs.a = in.m;
                out.a = out.m;
            }
            const std::uint16_t ea = Place(*bus, static_cast<std::uint8_t>(op), info.mode, in);
            Step(cpu);
            const std::string where = std::string(c.mnemonic) + " opcode " + Hex(static_cast<unsigned>(op)) + " A=" +
                                      Hex(in.a) + " M=" + Hex(in.m) + " P=" + Hex(in.p);
            EXPECT_EQ(cpu.regs.a, out.a) << where;
            EXPECT_EQ(cpu.regs.x, out.x) << where;
            EXPECT_EQ(cpu.regs.y, out.y) << where;
            EXPECT_EQ(cpu.regs.p, out.p) << where;
            EXPECT_EQ(cpu.regs.s, out.s) << where;
            if (info.mode != cpu::Accumulator && info.mode != cpu::Implied) {
                EXPECT_EQ(bus->memory[ea], out.m) << where;
            }
            EXPECT_EQ(cpu.regs.pc, kCode + info.length) << where;
            EXPECT_EQ(cpu.cycles, cpu::CyclesOf(static_cast<std::uint8_t>(op)).base) << where;
            ++covered[op];
        }
    }
    // What the table leaves to the tests below: flow, stack, the unstable
    // stores and JAM.
    const char* const kElsewhere[] = {"JMP", "JSR", "RTS", "RTI", "BRK", "PHA", "PHP", "PLA", "PLP", "BPL", "BMI",
                                      "BVC", "BVS", "BCC", "BCS", "BNE", "BEQ", "SHA", "SHX", "SHY", "TAS", "JAM"};
    for (int op = 0; op < 256; ++op) {
        const char* mnemonic = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true).mnemonic;
        bool elsewhere = false;
        for (const char* name : kElsewhere) elsewhere |= std::strcmp(name, mnemonic) == 0;
        if (!elsewhere) {
            EXPECT_GT(covered[op], 0) << "no case for opcode " << Hex(static_cast<unsigned>(op)) << " " << mnemonic;
        }
    }
}

// Indexed reads that cross a page take the table's extra cycle; stores and
// read-modify-writes do not.
TEST(Cpu6510, PageCrossingAddsTheTablesCycle) {
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(static_cast<std::uint8_t>(op), true);
        if (info.mode != cpu::AbsoluteX && info.mode != cpu::AbsoluteY && info.mode != cpu::IndirectIndexed) continue;
        if (info.cycles == 0) continue;
        auto bus = std::make_unique<FlatBus>();
        FlatCpu cpu(*bus);
        Load(cpu, {0, 0x10, 0x10, U, 0, 0xFD});
        auto& m = bus->memory;
        m[kCode] = static_cast<std::uint8_t>(op);
        // Base $12F8 + $10 crosses into $13xx.
        if (info.mode == cpu::IndirectIndexed) {
            m[kCode + 1] = kPointer;
            m[kPointer] = 0xF8;
            m[kPointer + 1] = 0x12;
        } else {
            m[kCode + 1] = 0xF8;
            m[kCode + 2] = 0x12;
        }
        Step(cpu);
        const cpu::CycleCount& table = cpu::CyclesOf(static_cast<std::uint8_t>(op));
        EXPECT_EQ(cpu.cycles, table.base + (table.pageCrossExtra ? 1u : 0u)) << "opcode " << Hex(static_cast<unsigned>(op));
    }
}

// Branches: 2 cycles not taken, 3 taken, 4 taken into another page.
TEST(Cpu6510, BranchCyclesAndTargets) {
    struct Branch {
        std::uint8_t opcode, p;
        bool taken;
    };
    const Branch kBranches[] = {{0x10, U, true},  {0x10, U | N, false}, {0x30, U | N, true}, {0x30, U, false},
                                {0x50, U, true},  {0x50, U | V, false}, {0x70, U | V, true}, {0x70, U, false},
                                {0x90, U, true},  {0x90, U | C, false}, {0xB0, U | C, true}, {0xB0, U, false},
                                {0xD0, U, true},  {0xD0, U | Z, false}, {0xF0, U | Z, true}, {0xF0, U, false}};
    for (const Branch& b : kBranches) {
        for (const std::int8_t offset : {std::int8_t{0x10}, std::int8_t{-0x20}}) {
            auto bus = std::make_unique<FlatBus>();
            FlatCpu cpu(*bus);
            Load(cpu, {0, 0, 0, b.p, 0, 0xFD});
            cpu.regs.pc = 0x0410;  // -0x20 from $0412 goes to $03F2, another page
            bus->memory[0x0410] = b.opcode;
            bus->memory[0x0411] = static_cast<std::uint8_t>(offset);
            Step(cpu);
            const std::uint16_t target = static_cast<std::uint16_t>(0x0412 + offset);
            EXPECT_EQ(cpu.regs.pc, b.taken ? target : 0x0412) << Hex(b.opcode);
            EXPECT_EQ(cpu.cycles, !b.taken ? 2u : offset > 0 ? 3u : 4u) << Hex(b.opcode) << " " << int(offset);
        }
    }
}

// Bruce Clark, "Decimal Mode" (6502.org), appendix A: the NMOS 6502's
// accumulator and flags for ADC and SBC with D set, valid and invalid BCD.
struct DecimalResult {
    std::uint8_t a;
    bool c, n, v, z;
};

DecimalResult ClarkAdc(int a, int b, int c) {
    // Seq. 1: the accumulator and carry.
    int al = (a & 0x0F) + (b & 0x0F) + c;
    if (al >= 0x0A) al = ((al + 0x06) & 0x0F) + 0x10;
    int sum = (a & 0xF0) + (b & 0xF0) + al;
    if (sum >= 0xA0) sum += 0x60;
    DecimalResult r{};
    r.a = static_cast<std::uint8_t>(sum);
    r.c = sum >= 0x100;
    // Seq. 2: N and V from the signed sum.
    int al2 = (a & 0x0F) + (b & 0x0F) + c;
    if (al2 >= 0x0A) al2 = ((al2 + 0x06) & 0x0F) + 0x10;
    const int signedSum = static_cast<std::int8_t>(a & 0xF0) + static_cast<std::int8_t>(b & 0xF0) + al2;
    r.n = signedSum & 0x80;
    r.v = signedSum < -128 || signedSum > 127;
    // Z as in binary mode on the 6502.
    r.z = ((a + b + c) & 0xFF) == 0;
    return r;
}

DecimalResult ClarkSbc(int a, int b, int c) {
    // Seq. 3: the accumulator.
    int al = (a & 0x0F) - (b & 0x0F) + c - 1;
    if (al < 0) al = ((al - 0x06) & 0x0F) - 0x10;
    int diff = (a & 0xF0) - (b & 0xF0) + al;
    if (diff < 0) diff -= 0x60;
    DecimalResult r{};
    r.a = static_cast<std::uint8_t>(diff);
    // All flags as in binary mode.
    const int binary = a - b - (1 - c);
    r.c = binary >= 0;
    r.n = binary & 0x80;
    r.z = (binary & 0xFF) == 0;
    r.v = ((a ^ b) & (a ^ binary) & 0x80) != 0;
    return r;
}

TEST(Cpu6510, DecimalModeMatchesTheNmosAlgorithmOverAllOperands) {
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    int wrong = 0;
    for (const std::uint8_t opcode : {std::uint8_t{0x69}, std::uint8_t{0xE9}}) {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                for (int c = 0; c < 2; ++c) {
                    cpu.regs = {};
                    cpu.regs.a = static_cast<std::uint8_t>(a);
                    cpu.regs.p = static_cast<std::uint8_t>(U | D | c);
                    cpu.regs.pc = kCode;
                    bus->memory[kCode] = opcode;
                    bus->memory[kCode + 1] = static_cast<std::uint8_t>(b);
                    Step(cpu);
                    const DecimalResult want = opcode == 0x69 ? ClarkAdc(a, b, c) : ClarkSbc(a, b, c);
                    const std::uint8_t p = cpu.regs.p;
                    const bool right = cpu.regs.a == want.a && ((p & C) != 0) == want.c && ((p & N) != 0) == want.n &&
                                       ((p & V) != 0) == want.v && ((p & Z) != 0) == want.z;
                    if (!right && ++wrong <= 5)
                        ADD_FAILURE() << (opcode == 0x69 ? "ADC" : "SBC") << " A=" << Hex(a) << " M=" << Hex(b)
                                      << " C=" << c << ": A=" << Hex(cpu.regs.a) << " P=" << Hex(p)
                                      << ", expected A=" << Hex(want.a) << " C=" << want.c << " N=" << want.n
                                      << " V=" << want.v << " Z=" << want.z;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The unstable stores: value AND (base high byte + 1); crossing a page
// puts the stored value in the target's high byte.
TEST(Cpu6510, UnstableStoresAndTheHighBytePlusOne) {
    struct Store {
        std::uint8_t opcode, a, x, y;
        std::uint16_t base;
        std::uint16_t target;
        std::uint8_t value;
        std::uint8_t s;  // S afterwards
    };
    const Store kStores[] = {
        {0x9E, 0x00, 0xFF, 0x04, 0x1230, 0x1234, 0x13, 0xFD},  // SHX abs,Y: X & $13
        {0x9C, 0x00, 0x04, 0xFF, 0x1230, 0x1234, 0x13, 0xFD},  // SHY abs,X: Y & $13
        {0x9F, 0xF3, 0x3F, 0x04, 0x1230, 0x1234, 0x13, 0xFD},  // SHA abs,Y: A & X & $13
        {0x9B, 0xF3, 0x3F, 0x04, 0x1230, 0x1234, 0x13, 0x33},  // TAS: S = A & X, stores S & $13
        {0x9E, 0x00, 0x0F, 0x20, 0x12F0, 0x0310, 0x03, 0xFD},  // crosses: target high = $0F & $13
    };
    for (const Store& s : kStores) {
        auto bus = std::make_unique<FlatBus>();
        FlatCpu cpu(*bus);
        Load(cpu, {s.a, s.x, s.y, U, 0, 0xFD});
        bus->memory[kCode] = s.opcode;
        bus->memory[kCode + 1] = static_cast<std::uint8_t>(s.base);
        bus->memory[kCode + 2] = static_cast<std::uint8_t>(s.base >> 8);
        bus->memory[s.target] = 0xAA;
        Step(cpu);
        EXPECT_EQ(bus->memory[s.target], s.value) << Hex(s.opcode);
        EXPECT_EQ(cpu.regs.s, s.s) << Hex(s.opcode);
    }
    // SHA (zp),Y
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    Load(cpu, {0xFF, 0xFF, 0x04, U, 0, 0xFD});
    bus->memory[kCode] = 0x93;
    bus->memory[kCode + 1] = kPointer;
    bus->memory[kPointer] = 0x30;
    bus->memory[kPointer + 1] = 0x12;
    Step(cpu);
    EXPECT_EQ(bus->memory[0x1234], 0x13);
}

// The MCS6500 manual: zero page indexed addresses and the pointers of
// (zp,X) and (zp),Y stay in page zero, wrapping from $FF to $00 rather
// than reaching page one. Page one holds other values to show a miss.
TEST(Cpu6510, ZeroPageAddressesWrapWithinPageZero) {
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    auto& m = bus->memory;
    Load(cpu, {0, 0x20, 0x05, U, 0, 0xFF});
    // LDA $F0,X / LDX $F0,Y / LDA ($FF),Y / LDX #$01 / LDA ($FE,X) / STA $FF,X
    const std::uint8_t code[] = {0xB5, 0xF0, 0xB6, 0xF0, 0xB1, 0xFF, 0xA2, 0x01, 0xA1, 0xFE, 0x95, 0xFF};
    std::memcpy(&m[kCode], code, sizeof code);
    m[0x0010] = 0x11, m[0x0110] = 0x99;   // $F0 + X($20)
    m[0x00F5] = 0x01, m[0x01F5] = 0x99;   // $F0 + Y($05): no wrap, the plain case
    m[0x00FF] = 0x00, m[0x0000] = 0x30, m[0x0100] = 0x40;  // the pointer at $FF: $3000
    m[0x3005] = 0x22, m[0x4005] = 0x99;
    m[0x3000] = 0x33, m[0x4000] = 0x99;
    Step(cpu);
    EXPECT_EQ(cpu.regs.a, 0x11);
    Step(cpu);
    EXPECT_EQ(cpu.regs.x, 0x01);
    Step(cpu);
    EXPECT_EQ(cpu.regs.a, 0x22);
    Step(cpu);
    Step(cpu);  // ($FE + X($01)) is the pointer at $FF, its high byte at $00
    EXPECT_EQ(cpu.regs.a, 0x33);
    Step(cpu);  // $FF + X($01) is $00
    EXPECT_EQ(m[0x0000], 0x33);
    EXPECT_EQ(m[0x0100], 0x40);
}

TEST(Cpu6510, JumpsCallsAndTheStack) {
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    auto& m = bus->memory;
    Load(cpu, {0x42, 0, 0, U | C, 0, 0xFF});
    // JSR $0500; at $0500 PHA PHP PLA PLP RTS; back at $0403 JMP ($05FF),
    // whose high byte comes from $0500 (the page wraps).
    const std::uint8_t code[] = {0x20, 0x00, 0x05, 0x6C, 0xFF, 0x05};
    std::memcpy(&m[kCode], code, sizeof code);
    const std::uint8_t sub[] = {0x48, 0x08, 0x68, 0x28, 0x60};
    std::memcpy(&m[0x0500], sub, sizeof sub);
    m[0x05FF] = 0x34;
    m[0x0600] = 0x99;  // not used: the pointer's high byte is at $0500 = $48
    Step(cpu);  // JSR
    EXPECT_EQ(cpu.regs.pc, 0x0500);
    EXPECT_EQ(cpu.regs.s, 0xFD);
    EXPECT_EQ(m[0x01FF], 0x04);
    EXPECT_EQ(m[0x01FE], 0x02);  // the address of the JSR's last byte
    EXPECT_EQ(cpu.cycles, 6u);
    Step(cpu);  // PHA
    Step(cpu);  // PHP: B and bit 5 set in the pushed byte
    EXPECT_EQ(m[0x01FC], U | 0x10 | C);
    Step(cpu);  // PLA
    EXPECT_EQ(cpu.regs.a, U | 0x10 | C);
    Step(cpu);  // PLP of the $42 PHA pushed
    EXPECT_EQ(cpu.regs.p, U | V | Z);
    Step(cpu);  // RTS
    EXPECT_EQ(cpu.regs.pc, 0x0403);
    EXPECT_EQ(cpu.regs.s, 0xFF);
    Step(cpu);  // JMP ($05FF)
    EXPECT_EQ(cpu.regs.pc, 0x4834);
    EXPECT_EQ(cpu.cycles, 6u + 3 + 3 + 4 + 4 + 6 + 5);
}

TEST(Cpu6510, InterruptSequences) {
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    auto& m = bus->memory;
    m[0xFFFE] = 0x00;
    m[0xFFFF] = 0x90;  // IRQ/BRK at $9000
    m[0xFFFA] = 0x00;
    m[0xFFFB] = 0xA0;  // NMI at $A000
    m[0x9000] = 0x40;  // RTI
    m[0xA000] = 0x40;

    // IRQ with I clear: PC and P (B clear) pushed, I set, 7 cycles.
    Load(cpu, {0, 0, 0, U | C, 0, 0xFF});
    m[kCode] = 0xEA;
    cpu.irqLine = 1;
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, 0x9000);
    EXPECT_EQ(cpu.cycles, 7u);
    EXPECT_EQ(m[0x01FF], 0x04);
    EXPECT_EQ(m[0x01FE], 0x00);
    EXPECT_EQ(m[0x01FD], U | C);
    EXPECT_EQ(cpu.regs.p & I, I);
    cpu.irqLine = 0;
    Step(cpu);  // RTI restores P and PC
    EXPECT_EQ(cpu.regs.pc, kCode);
    EXPECT_EQ(cpu.regs.p, U | C);
    EXPECT_EQ(cpu.regs.s, 0xFF);

    // IRQ with I set waits; an NMI does not.
    Load(cpu, {0, 0, 0, U | I, 0, 0xFF});
    cpu.irqLine = 1;
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, kCode + 1);
    cpu.nmiEdge = true;
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, 0xA000);
    EXPECT_FALSE(cpu.nmiEdge);

    // CLI takes effect after the next instruction.
    Load(cpu, {0, 0, 0, U | I, 0, 0xFF});
    m[kCode] = 0x58;      // CLI
    m[kCode + 1] = 0xEA;  // NOP, still run
    cpu.irqLine = 1;
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, kCode + 1);
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, kCode + 2);
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, 0x9000);
    cpu.irqLine = 0;

    // BRK: the address after its padding byte and P with B set, I set.
    Load(cpu, {0, 0, 0, U, 0, 0xFF});
    m[kCode] = 0x00;
    Step(cpu);
    EXPECT_EQ(cpu.regs.pc, 0x9000);
    EXPECT_EQ(m[0x01FF], 0x04);
    EXPECT_EQ(m[0x01FE], 0x02);
    EXPECT_EQ(m[0x01FD], U | 0x10);
    EXPECT_EQ(cpu.regs.p & I, I);
    EXPECT_EQ(cpu.cycles, 7u);
}

TEST(Cpu6510, JamAndSelfJumpStopTheRun) {
    for (const std::uint8_t jam : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}) {
        auto bus = std::make_unique<FlatBus>();
        FlatCpu cpu(*bus);
        Load(cpu, {0, 0, 0, U, 0, 0xFF});
        bus->memory[kCode] = jam;
        cpu.Run(1000);
        EXPECT_EQ(cpu.stopped, CpuStop::Jam);
        EXPECT_EQ(cpu.regs.pc, kCode);
    }
    auto bus = std::make_unique<FlatBus>();
    FlatCpu cpu(*bus);
    Load(cpu, {0, 0, 0, U, 0, 0xFF});
    const std::uint8_t loop[] = {0xE8, 0xD0, 0xFD, 0x4C, 0x03, 0x04};  // INX, BNE *-1, JMP *
    std::memcpy(&bus->memory[kCode], loop, sizeof loop);
    cpu.Run(100000);
    EXPECT_EQ(cpu.stopped, CpuStop::SelfJump);
    EXPECT_EQ(cpu.regs.pc, 0x0403);
    EXPECT_EQ(cpu.regs.x, 0);
    // 255 taken branches of 3 cycles, one not taken, 256 INX; the trap
    // JMP is reached, not counted (the CPU test programs' cycle figures
    // count up to their trap).
    EXPECT_EQ(cpu.cycles, 255u * 3 + 2 + 256 * 2);
    // A branch to itself likewise: LDA #0 (2 cycles), then BEQ *.
    auto bus2 = std::make_unique<FlatBus>();
    FlatCpu cpu2(*bus2);
    Load(cpu2, {0, 0, 0, U, 0, 0xFF});
    const std::uint8_t trap[] = {0xA9, 0x00, 0xF0, 0xFE};
    std::memcpy(&bus2->memory[kCode], trap, sizeof trap);
    cpu2.Run(100000);
    EXPECT_EQ(cpu2.stopped, CpuStop::SelfJump);
    EXPECT_EQ(cpu2.regs.pc, kCode + 2);
    EXPECT_EQ(cpu2.cycles, 2u);
}

}  // namespace
}  // namespace korpel
