#include "analysis/character_set.h"

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kChrout = 0xFFD2;        // KERNAL jump table
constexpr int kLowerCaseCode = 0x0E;   // PETSCII: switch to lower case
constexpr int kVicMemory = 0xD018;     // VIC-II memory pointers; bit 1 picks the character ROM's upper half

}  // namespace

bool SwitchesToLowerCase(const CodeMap& map) {
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.mode != cpu::Absolute) continue;
        const int address = map.OperandAddress(o);
        if (address == kChrout && (info.op == cpu::Op::JSR || info.op == cpu::Op::JMP) &&
            ImmediateInRegister(map, o, 'A') == kLowerCaseCode)
            return true;
        if (address == kVicMemory && map.Machine().memoryRegister == kVicMemory) {
            const char reg = StoredRegister(info);
            const int value = reg != 0 ? ImmediateInRegister(map, o, reg) : -1;
            if (value >= 0 && (value & 0x02) != 0) return true;
        }
    }
    return false;
}

}  // namespace korpel::analysis
