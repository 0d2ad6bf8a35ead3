#pragma once

#include "images/image_file.h"

namespace korpel::ui {

// Shows the image's directory in the C64's layout, its first PRG selected,
// and returns the entry chosen with Return or OK; null when cancelled.
const korpel::images::DirectoryEntry* ChooseImageEntry(const korpel::images::OpenedImage& image);

}  // namespace korpel::ui
