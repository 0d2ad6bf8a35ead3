#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::analysis {

// The items of a body decoded front to back, as the plain listing takes it:
// an instruction wherever a whole one starts, otherwise one byte of data.
std::vector<Item> LinearItems(std::span<const std::uint8_t> body, int loadAddress, bool undocumented);

}  // namespace korpel::analysis
