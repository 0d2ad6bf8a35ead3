#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cbm_dos.h"
#include "disk_image.h"

namespace korpel::images {

// Takes the 16-byte disk name at `nameAt` and the 5 bytes of ID and DOS type
// at `idAt` ("AB", a pad byte, "2A") of a header sector.
void ReadDiskHeader(std::span<const std::uint8_t, 256> header, std::size_t nameAt, std::size_t idAt,
                    ImageDirectory& directory);

// Where a disk format keeps its header: sector 0 of `track`, whose first two
// bytes link to the first directory sector, with the disk name and the ID
// at these offsets.
struct DiskHeader {
    const char* format;  // "D64"
    int track;
    std::size_t nameAt;
    std::size_t idAt;
};

// The header, `blocksFree` and the directory the header links to.
bool ReadHeaderAndDirectory(const DiskSectors& disk, const DiskHeader& header, int blocksFree,
                            ImageDirectory& directory, std::string& error);

// The entry's file, its directory found through the header.
bool ReadFileThroughHeader(const DiskSectors& disk, const DiskHeader& header, const DirectoryEntry& entry,
                           FileContents& file, std::string& error);

// The free counts of a BAM sector added up for tracks `first` to `last`, but
// `skip`: the count of track t at `at` + `stride` * (t - `first`).
int AddFreeCounts(std::span<const std::uint8_t, 256> bam, std::size_t at, std::size_t stride, int first, int last,
                  int skip);

}  // namespace korpel::images
