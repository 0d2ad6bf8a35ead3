#include "cpu/cycle_counts.h"

namespace korpel::cpu {

namespace {

// Cycles per opcode as the 6502's opcode matrix: row = high nibble, column =
// low nibble. "4+" adds a cycle when the indexed address crosses a page, "-"
// is a JAM. Documented opcodes: MOS Technology, "MCS6500 Microcomputer Family
// Programming Manual" (1976), instruction timing in appendix A, the same counts
// as the Commodore 64 Programmer's Reference Guide's 6510 instruction set;
// undocumented ones: "NMOS 6510 Unintended Opcodes - No More Secrets"
// (groepaz) and the oxyron opcode table (www.oxyron.de/html/opcodes02.html).
//   0     1     2     3     4     5     6     7     8     9     A     B     C     D     E     F
constexpr const char* kGrid[16][16] = {
    {"7",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "3",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // 0
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // 1
    {"6",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "4",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // 2
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // 3
    {"6",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "3",  "2",  "2",  "2",  "3",  "4",  "6",  "6"},   // 4
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // 5
    {"6",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "4",  "2",  "2",  "2",  "5",  "4",  "6",  "6"},   // 6
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // 7
    {"2",  "6",  "2",  "6",  "3",  "3",  "3",  "3",  "2",  "2",  "2",  "2",  "4",  "4",  "4",  "4"},   // 8
    {"2",  "6",  "-",  "6",  "4",  "4",  "4",  "4",  "2",  "5",  "2",  "5",  "5",  "5",  "5",  "5"},   // 9
    {"2",  "6",  "2",  "6",  "3",  "3",  "3",  "3",  "2",  "2",  "2",  "2",  "4",  "4",  "4",  "4"},   // A
    {"2",  "5+", "-",  "5+", "4",  "4",  "4",  "4",  "2",  "4+", "2",  "4+", "4+", "4+", "4+", "4+"},  // B
    {"2",  "6",  "2",  "8",  "3",  "3",  "5",  "5",  "2",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // C
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // D
    {"2",  "6",  "2",  "8",  "3",  "3",  "5",  "5",  "2",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // E
    {"2",  "5+", "-",  "8",  "4",  "4",  "6",  "6",  "2",  "4+", "2",  "7",  "4+", "4+", "7",  "7"},   // F
};

struct Table {
    CycleCount entry[256]{};
    constexpr Table() {
        for (int op = 0; op < 256; ++op) {
            const char* text = kGrid[op >> 4][op & 15];
            if (text[0] != '-') entry[op].base = static_cast<std::uint8_t>(text[0] - '0');
            entry[op].pageCrossExtra = text[1] == '+';
        }
    }
};

constexpr Table kTable;

}  // namespace

const CycleCount& CyclesOf(std::uint8_t opcode) { return kTable.entry[opcode]; }

}  // namespace korpel::cpu
