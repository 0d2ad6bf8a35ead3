#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "images/disk_image.h"

namespace korpel::images {

// Takes the 16-byte disk name at `nameAt` and the 5 bytes of ID and DOS type
// at `idAt` ("AB", a pad byte, "2A") of a header sector.
void ReadDiskHeader(std::span<const std::uint8_t, 256> header, std::size_t nameAt, std::size_t idAt,
                    ImageDirectory& directory);

// The free counts of a BAM sector added up for tracks `first` to `last`, but
// `skip`: the count of track t at `at` + `stride` * (t - `first`).
int AddFreeCounts(std::span<const std::uint8_t, 256> bam, std::size_t at, std::size_t stride, int first, int last,
                  int skip);

}  // namespace korpel::images
