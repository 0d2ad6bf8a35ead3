#pragma once

#include <cstdint>
#include <span>

#include "machines/machine_symbol.h"

namespace korpel::c64 {

// A name the C64 gives an address (the shape every machine's tables share).
using machines::MachineSymbol;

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
