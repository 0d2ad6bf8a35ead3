// Temporary: the documented opcodes only, until the CPU tables arrive.
#include "cpu/opcode_info.h"

namespace korpel {

const OpcodeInfo& DecodeOpcode(std::uint8_t opcode, bool) {
    static const auto table = [] {
        static OpcodeInfo t[256];
        for (int op = 0; op < 256; ++op) {
            const int index = FindOpcode(op);
            if (index < 0) continue;
            t[op].mnemonic = MnemonicTable[InstructionTable[index].mnemonic];
            t[op].mode = static_cast<AddressingMode>(InstructionTable[index].mode);
            t[op].length = 1 + OperandLength(index);
            t[op].documented = true;
        }
        return t;
    }();
    return table[opcode];
}

const char* UndocumentedMnemonic(std::uint8_t, Assembler) { return nullptr; }

}  // namespace korpel
