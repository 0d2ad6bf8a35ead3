#pragma once

#include <cstdint>

namespace korpel::machines {

// A name a machine gives an address: a KERNAL entry, a vector, a system
// variable, an I/O register. `size` bytes from `address` belong to it (2 for
// a vector or pointer), so an operand inside reads as the name plus an offset.
struct MachineSymbol {
    std::uint16_t address;
    std::uint8_t size;
    const char* name;
};

}  // namespace korpel::machines
