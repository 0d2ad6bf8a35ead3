#pragma once

#include <cstdint>
#include <string_view>

#include "machines/machine_data.h"
#include "machines/machines.h"

namespace korpel::machines {

// The name of `machine` whose bytes include `address` (a KERNAL entry, a
// vector, a variable, an I/O register), or null.
const MachineSymbol* FindSymbol(MachineId machine, std::uint16_t address);

// The name of `machine` called `name`, matched in any case, or null.
const MachineSymbol* FindSymbolNamed(MachineId machine, std::string_view name);

// Whether `address` is an entry of the machine's KERNAL jump table or a
// well-known routine inside its ROMs: what a JSR or JMP may name.
bool IsEntry(MachineId machine, int address);

// The device comment of one of the machine's placed chips' registers at
// `address`: the chip and the register ("VIA#2 Port A (GCR data)"), or null
// (the C64's own chips are engine/c64's; see listing/machine_comments.h).
const char* RegisterComment(MachineId machine, int address);

}  // namespace korpel::machines
