#pragma once

#include <optional>
#include <vector>

#include "images/image_file.h"
#include "machines/machines.h"

namespace korpel::ui {

// Shows the image's directory in the C64's layout, its first PRG selected,
// and returns the entry chosen with Return or OK; null when cancelled.
// Beside the list a Machine setting shows, for the selected file, the
// machine `given` holds for it (one per entry; none: found from the file),
// and may be changed; `machine` is the chosen file's.
const korpel::images::DirectoryEntry* ChooseImageEntry(const korpel::images::OpenedImage& image,
                                                       const std::vector<std::optional<machines::MachineId>>& given,
                                                       std::optional<machines::MachineId>& machine);

}  // namespace korpel::ui
