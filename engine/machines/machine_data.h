#pragma once

#include <cstdint>
#include <span>

#include "c64/rom_names.h"

namespace korpel::machines {

using c64::MachineSymbol;

// One register of a chip, by its offset from the chip's first address: the
// equate's second half and what the device comment says it does.
struct ChipRegister {
    std::uint8_t offset;
    const char* name;  // "T1_LO": the equate is the placed chip's prefix, "_", this
    const char* what;  // "Timer 1 (LSB)": the comment is the chip's label, " ", this
};

// Where a machine wires one register to something of its own, said in the
// comment instead of the chip's general words.
struct RegisterUse {
    std::uint16_t address;
    const char* what;  // "Port B (keyboard columns)"
};

// One chip in a machine's I/O area.
struct PlacedChip {
    std::uint16_t base;
    const char* prefix;                     // the equates' first half: "VIA2"
    const char* label;                      // the comments' first word: "VIA#2"
    std::span<const ChipRegister> registers;
    std::span<const RegisterUse> uses = {};
};

// Everything a machine names, from the tables of its own data file: the
// entries a JSR or JMP may name (the KERNAL's jump table, routines inside
// the ROMs), the other names (vectors, variables; the C64's registers), and
// the chips whose registers are named and commented (the C64's own keep
// their comments in engine/c64's table; the machine's line in machines.cpp
// says where those apply).
struct MachineData {
    std::span<const std::span<const MachineSymbol>> entries;
    std::span<const std::span<const MachineSymbol>> names;
    std::span<const PlacedChip> chips;
};

// Each machine's data file (engine/machines/*_data.cpp).
const MachineData& C64Data();
const MachineData& Vic20Data();
const MachineData& C128Data();
const MachineData& Plus4Data();
const MachineData& C16Data();
const MachineData& PetData();
const MachineData& Drive1541Data();

}  // namespace korpel::machines
