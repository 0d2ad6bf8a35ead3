#pragma once

#include <string_view>

namespace korpel::analysis {

// The C64's name for an address (KERNAL entry, vector, system variable, I/O
// register), or an empty view.
std::string_view MachineNameOf(int address);

}  // namespace korpel::analysis
