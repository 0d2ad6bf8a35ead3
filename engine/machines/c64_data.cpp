// The C64's names stay in engine/c64 (rom_names.cpp says where they come
// from); this file hands them on in the shape every machine shares. Its
// device comments are engine/c64's table (device_comments.cpp).

#include "c64/rom_names.h"
#include "machines/machine_data.h"

namespace korpel::machines {

const MachineData& C64Data() {
    static const std::span<const MachineSymbol> entries[] = {c64::KernalJumpTable(), c64::RomRoutines()};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), c64::RamVectors(),
                                                           c64::BasicVectors(), c64::SystemVariables(),
                                                           c64::IoRegisters()};
    static const MachineData data{entries, names, {}};
    return data;
}

}  // namespace korpel::machines
