#pragma once

#include <span>

#include "machines/machine_data.h"

namespace korpel::machines {

// The register layouts of the chips more than one machine carries, each as
// its data sheet orders them (chips.cpp says where from).
std::span<const ChipRegister> Via6522();    // VIC-20, PET, 1541
std::span<const ChipRegister> Pia6520();    // PET
std::span<const ChipRegister> Crtc6545();   // later PETs
std::span<const ChipRegister> Acia6551();   // Plus/4
std::span<const ChipRegister> Ted();        // Plus/4, C16

}  // namespace korpel::machines
