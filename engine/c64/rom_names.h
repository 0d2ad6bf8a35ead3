#pragma once

#include <cstdint>
#include <span>

namespace korpel::c64 {

// A name a machine gives an address: a KERNAL entry, a vector, a system
// variable, an I/O register. `size` bytes from `address` belong to it (2 for
// a vector or pointer), so an operand inside reads as the name plus an offset.
// Every machine's tables have this shape (engine/machines).
struct MachineSymbol {
    std::uint16_t address;
    std::uint8_t size;
    const char* name;
};

// One table per kind, each in ascending address order (rom_names.cpp says
// where the names come from).
std::span<const MachineSymbol> KernalJumpTable();    // $FF81-$FFF3
std::span<const MachineSymbol> RomRoutines();        // well-known entries inside the ROMs
std::span<const MachineSymbol> HardwareVectors();    // $FFFA-$FFFF
std::span<const MachineSymbol> RamVectors();         // $0314-$0333
std::span<const MachineSymbol> BasicVectors();       // $0300-$030B
std::span<const MachineSymbol> SystemVariables();    // zero page, pages 2 and 3
std::span<const MachineSymbol> IoRegisters();        // VIC, SID, CIA 1, CIA 2

// The name that starts exactly at `address`, or null when none does.
const char* MachineName(std::uint16_t address);

// The symbol whose bytes include `address`, or null.
const MachineSymbol* FindMachineSymbol(std::uint16_t address);

}  // namespace korpel::c64
