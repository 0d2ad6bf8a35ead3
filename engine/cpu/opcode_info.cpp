#include "cpu/opcode_info.h"

#include "cpu/cycle_counts.h"
#include "cpu/undocumented_opcodes.h"

namespace korpel::cpu {

namespace {

bool AddressesMemory(AddressingMode mode) {
    return mode != Accumulator && mode != Implied && mode != Immediate && mode != Relative;
}

// The facts of the opcode's mnemonic, narrowed to its mode.
void AddFacts(OpcodeInfo& info) {
    if (info.op == Op::None) return;
    const InstructionFacts& facts = InstructionFactsTable[static_cast<int>(info.op)];
    info.flow = facts.flow;
    info.access = AddressesMemory(info.mode) ? facts.access : MemoryAccess::None;
    info.writes = facts.writes;
    if (info.mode == Accumulator) info.writes |= kWritesA;
}

// Both views of the 256 byte values, derived once from the instruction table,
// the undocumented table, the instruction facts and the cycle counts; nothing
// here is a fact of its own.
struct DecodeTables {
    OpcodeInfo documented[256];
    OpcodeInfo all[256];

    DecodeTables() {
        for (int op = 0; op < 256; ++op) {
            const auto byte = static_cast<std::uint8_t>(op);
            const CycleCount& cycles = CyclesOf(byte);
            OpcodeInfo info;
            if (const int index = FindOpcode(op); index >= 0) {
                info.mnemonic = MnemonicTable[InstructionTable[index].mnemonic];
                info.op = static_cast<Op>(InstructionTable[index].mnemonic);  // the same order
                info.mode = static_cast<AddressingMode>(InstructionTable[index].mode);
                info.documented = true;
            } else if (const UndocumentedOpcode* row = FindUndocumented(byte)) {
                info.mnemonic = row->mnemonic;
                info.op = FindOp(row->mnemonic);
                info.mode = row->mode;
            }
            if (info.IsInstruction()) {
                info.length = 1 + OperandLengthTable[info.mode];
                info.cycles = cycles.base;
                info.pageCrossExtra = cycles.pageCrossExtra;
                AddFacts(info);
            }
            all[op] = info;
            documented[op] = info.documented ? info : OpcodeInfo{};
        }
    }
};

const DecodeTables& Tables() {
    static const DecodeTables tables;
    return tables;
}

}  // namespace

const OpcodeInfo& DecodeOpcode(std::uint8_t opcode, bool undocumented) {
    return undocumented ? Tables().all[opcode] : Tables().documented[opcode];
}

std::string CycleText(const OpcodeInfo& info) {
    if (!info.IsInstruction()) return {};
    if (info.cycles == 0) return "halts the processor";
    std::string text = std::to_string(info.cycles) + " cycles";
    if (info.IsBranch()) text += ", +1 if taken, +1 more if to another page";
    if (info.pageCrossExtra) text += ", +1 if a page is crossed";
    return text;
}

FormattedInstruction FormatOpcode(const OpcodeInfo& info, const std::uint8_t* operands, int address) {
    if (!info.IsInstruction()) return {};
    return FormatInstructionText(info.mnemonic, info.mode, operands, address);
}

const char* UndocumentedMnemonic(std::uint8_t opcode, Assembler assembler) {
    const UndocumentedOpcode* row = FindUndocumented(opcode);
    if (row == nullptr) return nullptr;
    switch (assembler) {
        case Assembler::Acme: return row->acme;
        case Assembler::Tass64: return row->tass64;
        case Assembler::Ca65: return row->ca65;
        case Assembler::Dasm: return row->dasm;
        case Assembler::KickAss: return row->kickass;
    }
    return nullptr;
}

}  // namespace korpel::cpu
