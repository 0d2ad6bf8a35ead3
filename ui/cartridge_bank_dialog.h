#pragma once

#include <optional>

#include "formats/format_file.h"

namespace korpel::ui {

// Shows a cartridge's banks, one row each with the addresses its packets
// fill, the lowest bank selected, and returns the bank chosen with Return or
// OK; nothing when cancelled.
std::optional<unsigned> ChooseCartridgeBank(const korpel::formats::OpenedFormat& cartridge);

}  // namespace korpel::ui
