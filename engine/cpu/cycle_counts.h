#pragma once

#include <cstdint>

namespace korpel::cpu {

// What an opcode costs on the NMOS 6502/6510, in clock cycles.
struct CycleCount {
    std::uint8_t base = 0;        // 0: the opcode halts the processor (JAM)
    bool pageCrossExtra = false;  // +1 when the indexed address crosses a page
};

// Indexed by opcode byte, documented and undocumented alike. Branches take
// their base count when not taken, +1 when taken and +1 more when the target
// lies in another page; that follows from the mode and is not in the table.
const CycleCount& CyclesOf(std::uint8_t opcode);

}  // namespace korpel::cpu
