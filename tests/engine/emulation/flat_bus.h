#pragma once

// 64 KiB of plain RAM around the 6510 core, for tests of the core alone.

#include <array>
#include <cstdint>

#include "emulation/cpu6510.h"

namespace korpel::test {

struct FlatBus {
    std::array<std::uint8_t, 65536> memory{};
    int transfers = 0;
    std::uint8_t Read(std::uint16_t a) { return memory[a]; }
    void Write(std::uint16_t a, std::uint8_t v) { memory[a] = v; }
    void Modify(std::uint16_t a, std::uint8_t, std::uint8_t now) { memory[a] = now; }
    void Transfer(std::uint16_t) { ++transfers; }
    bool Jam(emulation::Cpu6510<FlatBus>&) { return false; }
    bool Idle(emulation::Cpu6510<FlatBus>&) { return false; }
};

using FlatCpu = emulation::Cpu6510<FlatBus>;

// Runs exactly one instruction (or one interrupt sequence).
inline void Step(FlatCpu& cpu) { cpu.Run(cpu.cycles + 1); }

}  // namespace korpel::test
