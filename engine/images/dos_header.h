#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "disk_image.h"

namespace korpel::images {

// Takes the 16-byte disk name at `nameAt` and the 5 bytes of ID and DOS type
// at `idAt` ("AB", a pad byte, "2A") of a header sector.
void ReadDiskHeader(std::span<const std::uint8_t, 256> header, std::size_t nameAt, std::size_t idAt,
                    ImageDirectory& directory);

}  // namespace korpel::images
