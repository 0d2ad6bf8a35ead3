#include "cpu/instruction_set.h"

#include <cstring>

#include "cpu/operand_shapes.h"
#include "text/hex_text.h"

namespace korpel::cpu {

const char MnemonicTable[kMnemonicCount][4] = {
    "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI",  //  0- 7
    "BNE", "BPL", "BRK", "BVC", "BVS", "CLC", "CLD", "CLI",  //  8-15
    "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR",  // 16-23
    "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY",  // 24-31
    "LSR", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL",  // 32-39
    "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI", "STA",  // 40-47
    "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",  // 48-55
};

namespace {

constexpr std::int32_t OperandBytes(OperandValue value) {
    return value == OperandValue::None ? 0 : value == OperandValue::Word ? 2 : 1;
}

}  // namespace

// From the operand shapes: a byte, a word or a branch's one byte.
const std::int32_t OperandLengthTable[kAddressingModeCount] = {
    OperandBytes(kOperandShapes[0].value),  OperandBytes(kOperandShapes[1].value),
    OperandBytes(kOperandShapes[2].value),  OperandBytes(kOperandShapes[3].value),
    OperandBytes(kOperandShapes[4].value),  OperandBytes(kOperandShapes[5].value),
    OperandBytes(kOperandShapes[6].value),  OperandBytes(kOperandShapes[7].value),
    OperandBytes(kOperandShapes[8].value),  OperandBytes(kOperandShapes[9].value),
    OperandBytes(kOperandShapes[10].value), OperandBytes(kOperandShapes[11].value),
    OperandBytes(kOperandShapes[12].value),
};
static_assert(kAddressingModeCount == 13);

namespace {

enum Mnemonic : std::int32_t {
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI,
    CLV, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY,
    LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL, ROR, RTI, RTS, SBC, SEC, SED, SEI, STA,
    STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
};

}  // namespace

// Ordered by mnemonic, then by mode; the records behind the 151st stay zero.
const InstructionRecord InstructionTable[kTableCapacity] = {
    {ADC, Immediate, 0x69}, {ADC, ZeroPage, 0x65}, {ADC, ZeroPageX, 0x75}, {ADC, Absolute, 0x6D},
    {ADC, AbsoluteX, 0x7D}, {ADC, AbsoluteY, 0x79}, {ADC, IndexedIndirect, 0x61}, {ADC, IndirectIndexed, 0x71},
    {AND, Immediate, 0x29}, {AND, ZeroPage, 0x25}, {AND, ZeroPageX, 0x35}, {AND, Absolute, 0x2D},
    {AND, AbsoluteX, 0x3D}, {AND, AbsoluteY, 0x39}, {AND, IndexedIndirect, 0x21}, {AND, IndirectIndexed, 0x31},
    {ASL, Accumulator, 0x0A}, {ASL, ZeroPage, 0x06}, {ASL, ZeroPageX, 0x16}, {ASL, Absolute, 0x0E},
    {ASL, AbsoluteX, 0x1E},
    {BCC, Relative, 0x90},
    {BCS, Relative, 0xB0},
    {BEQ, Relative, 0xF0},
    {BIT, ZeroPage, 0x24}, {BIT, Absolute, 0x2C},
    {BMI, Relative, 0x30},
    {BNE, Relative, 0xD0},
    {BPL, Relative, 0x10},
    {BRK, Implied, 0x00},
    {BVC, Relative, 0x50},
    {BVS, Relative, 0x70},
    {CLC, Implied, 0x18},
    {CLD, Implied, 0xD8},
    {CLI, Implied, 0x58},
    {CLV, Implied, 0xB8},
    {CMP, Immediate, 0xC9}, {CMP, ZeroPage, 0xC5}, {CMP, ZeroPageX, 0xD5}, {CMP, Absolute, 0xCD},
    {CMP, AbsoluteX, 0xDD}, {CMP, AbsoluteY, 0xD9}, {CMP, IndexedIndirect, 0xC1}, {CMP, IndirectIndexed, 0xD1},
    {CPX, Immediate, 0xE0}, {CPX, ZeroPage, 0xE4}, {CPX, Absolute, 0xEC},
    {CPY, Immediate, 0xC0}, {CPY, ZeroPage, 0xC4}, {CPY, Absolute, 0xCC},
    {DEC, ZeroPage, 0xC6}, {DEC, ZeroPageX, 0xD6}, {DEC, Absolute, 0xCE}, {DEC, AbsoluteX, 0xDE},
    {DEX, Implied, 0xCA},
    {DEY, Implied, 0x88},
    {EOR, Immediate, 0x49}, {EOR, ZeroPage, 0x45}, {EOR, ZeroPageX, 0x55}, {EOR, Absolute, 0x4D},
    {EOR, AbsoluteX, 0x5D}, {EOR, AbsoluteY, 0x59}, {EOR, IndexedIndirect, 0x41}, {EOR, IndirectIndexed, 0x51},
    {INC, ZeroPage, 0xE6}, {INC, ZeroPageX, 0xF6}, {INC, Absolute, 0xEE}, {INC, AbsoluteX, 0xFE},
    {INX, Implied, 0xE8},
    {INY, Implied, 0xC8},
    {JMP, Absolute, 0x4C}, {JMP, Indirect, 0x6C},
    {JSR, Absolute, 0x20},
    {LDA, Immediate, 0xA9}, {LDA, ZeroPage, 0xA5}, {LDA, ZeroPageX, 0xB5}, {LDA, Absolute, 0xAD},
    {LDA, AbsoluteX, 0xBD}, {LDA, AbsoluteY, 0xB9}, {LDA, IndexedIndirect, 0xA1}, {LDA, IndirectIndexed, 0xB1},
    {LDX, Immediate, 0xA2}, {LDX, ZeroPage, 0xA6}, {LDX, ZeroPageY, 0xB6}, {LDX, Absolute, 0xAE},
    {LDX, AbsoluteY, 0xBE},
    {LDY, Immediate, 0xA0}, {LDY, ZeroPage, 0xA4}, {LDY, ZeroPageX, 0xB4}, {LDY, Absolute, 0xAC},
    {LDY, AbsoluteX, 0xBC},
    {LSR, Accumulator, 0x4A}, {LSR, ZeroPage, 0x46}, {LSR, ZeroPageX, 0x56}, {LSR, Absolute, 0x4E},
    {LSR, AbsoluteX, 0x5E},
    {NOP, Implied, 0xEA},
    {ORA, Immediate, 0x09}, {ORA, ZeroPage, 0x05}, {ORA, ZeroPageX, 0x15}, {ORA, Absolute, 0x0D},
    {ORA, AbsoluteX, 0x1D}, {ORA, AbsoluteY, 0x19}, {ORA, IndexedIndirect, 0x01}, {ORA, IndirectIndexed, 0x11},
    {PHA, Implied, 0x48},
    {PHP, Implied, 0x08},
    {PLA, Implied, 0x68},
    {PLP, Implied, 0x28},
    {ROL, Accumulator, 0x2A}, {ROL, ZeroPage, 0x26}, {ROL, ZeroPageX, 0x36}, {ROL, Absolute, 0x2E},
    {ROL, AbsoluteX, 0x3E},
    {ROR, Accumulator, 0x6A}, {ROR, ZeroPage, 0x66}, {ROR, ZeroPageX, 0x76}, {ROR, Absolute, 0x6E},
    {ROR, AbsoluteX, 0x7E},
    {RTI, Implied, 0x40},
    {RTS, Implied, 0x60},
    {SBC, Immediate, 0xE9}, {SBC, ZeroPage, 0xE5}, {SBC, ZeroPageX, 0xF5}, {SBC, Absolute, 0xED},
    {SBC, AbsoluteX, 0xFD}, {SBC, AbsoluteY, 0xF9}, {SBC, IndexedIndirect, 0xE1}, {SBC, IndirectIndexed, 0xF1},
    {SEC, Implied, 0x38},
    {SED, Implied, 0xF8},
    {SEI, Implied, 0x78},
    {STA, ZeroPage, 0x85}, {STA, ZeroPageX, 0x95}, {STA, Absolute, 0x8D}, {STA, AbsoluteX, 0x9D},
    {STA, AbsoluteY, 0x99}, {STA, IndexedIndirect, 0x81}, {STA, IndirectIndexed, 0x91},
    {STX, ZeroPage, 0x86}, {STX, ZeroPageY, 0x96}, {STX, Absolute, 0x8E},
    {STY, ZeroPage, 0x84}, {STY, ZeroPageX, 0x94}, {STY, Absolute, 0x8C},
    {TAX, Implied, 0xAA},
    {TAY, Implied, 0xA8},
    {TSX, Implied, 0xBA},
    {TXA, Implied, 0x8A},
    {TXS, Implied, 0x9A},
    {TYA, Implied, 0x98},
};

namespace {

// The listing's instruction text is put together from fixed four-byte
// blocks; each mode's blocks are made once from the operand shapes: a blank,
// the text before the value and the "$" of the number, then the text after.
struct ModeFormat {
    char before[4] = {};
    int beforeLength = 0;
    char after[4] = {};
    int afterLength = 0;
    OperandValue value = OperandValue::None;
    int digits = 0;
};

constexpr ModeFormat FormatOf(const OperandShape& shape) {
    ModeFormat format;
    format.value = shape.value;
    format.digits = shape.digits;
    if (shape.value == OperandValue::None) return format;
    format.before[format.beforeLength++] = ' ';
    for (char c : shape.before) format.before[format.beforeLength++] = c;
    format.before[format.beforeLength++] = '$';
    for (char c : shape.after) format.after[format.afterLength++] = c;
    return format;
}

struct ModeFormats {
    ModeFormat mode[kAddressingModeCount];
    constexpr ModeFormats() {
        for (int m = 0; m < kAddressingModeCount; ++m) mode[m] = FormatOf(kOperandShapes[m]);
    }
};

constexpr ModeFormats kModeFormats;
static_assert(kModeFormats.mode[IndirectIndexed].beforeLength == 3 && kModeFormats.mode[IndirectIndexed].afterLength == 3,
              "each block fits four bytes with its terminating zero");

// Record index per byte value, derived once from InstructionTable so that the
// lookup costs one load while answering exactly as the linear search would.
struct OpcodeIndex {
    std::int16_t index[256];
    constexpr OpcodeIndex() : index{} {
        for (auto& i : index) i = -1;
        for (int r = kInstructionCount - 1; r >= 0; --r) index[InstructionTable[r].opcode] = static_cast<std::int16_t>(r);
    }
};

const OpcodeIndex kOpcodeIndex;

using text::kHexDigits;

}  // namespace

int FindOpcode(int opcode) {
    if (opcode < 0 || opcode > 255) return -1;
    return kOpcodeIndex.index[opcode];
}

int OperandLength(int index) { return OperandLengthTable[InstructionTable[index].mode]; }

namespace {

// One body for both entry points, inlined into each: the listing calls it per
// instruction.
inline FormattedInstruction Format(const char* mnemonic, int mode, const std::uint8_t* operands, int address) {
    const ModeFormat& format = kModeFormats.mode[mode];
    unsigned value = 0;
    switch (format.value) {
        case OperandValue::None: break;
        case OperandValue::Byte: value = operands[0]; break;
        case OperandValue::Word: value = operands[0] + 256u * operands[1]; break;
        case OperandValue::BranchTarget: value = static_cast<unsigned>(BranchTarget(address, operands[0])); break;
    }

    // Each piece is copied as a fixed four-byte block and the position moved
    // by its real length; the text never needs more than 14 of the 16 bytes.
    FormattedInstruction out;
    char* const start = out.chars.data();
    char* p = start;
    std::memcpy(p, mnemonic, 4);
    p += 3;
    std::memcpy(p, format.before, 4);
    p += format.beforeLength;
    for (int shift = 4 * (format.digits - 1); shift >= 0; shift -= 4) *p++ = kHexDigits[(value >> shift) & 0xF];
    std::memcpy(p, format.after, 4);
    p += format.afterLength;
    *p = '\0';
    out.width = static_cast<int>(p - start);
    return out;
}

}  // namespace

FormattedInstruction FormatInstruction(int index, const std::uint8_t* operands, int address) {
    const InstructionRecord& record = InstructionTable[index];
    return Format(MnemonicTable[record.mnemonic], record.mode, operands, address);
}

FormattedInstruction FormatInstructionText(const char* mnemonic, AddressingMode mode,
                                           const std::uint8_t* operands, int address) {
    return Format(mnemonic, mode, operands, address);
}

}  // namespace korpel::cpu
