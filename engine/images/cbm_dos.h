#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/disk_image.h"

namespace korpel::images {

// A run of tracks with the same number of sectors.
struct TrackZone {
    int firstTrack;
    int lastTrack;
    int sectors;
};

// Where a Commodore DOS disk keeps what: its zones, the sectors that hold
// the header and the BAM, and where the directory chain starts.
struct DiskLayout {
    std::span<const TrackZone> zones;
    int tracks;  // may stop before the last zone ends (35 of 40)
    std::vector<std::pair<int, int>> systemSectors;  // header and BAM
};

// 256-byte sectors of a disk image, every access checked against the layout
// and the image's size.
class DiskSectors {
public:
    DiskSectors(ImageBytes image, const DiskLayout& layout);

    // The sector's index on the disk, counting from track 1 sector 0, or
    // nothing when the disk has no such sector.
    std::optional<int> Index(int track, int sector) const;
    int Count() const { return count_; }
    // The number of sectors the layout gives `track`, 0 for a track it has not.
    int SectorsOn(int track) const;
    // The sector's bytes; the track and sector must exist.
    std::span<const std::uint8_t, 256> At(int track, int sector) const;
    int Tracks() const { return layout_.tracks; }
    const DiskLayout& Layout() const { return layout_; }

private:
    ImageBytes image_;
    const DiskLayout& layout_;
    std::vector<int> trackStart_;  // index of sector 0 of track t, at t
    int count_ = 0;
};

// "track 18 sector 1"
std::string Place(int track, int sector);

// Reads the directory chain from `track`/`sector`: its entries into
// `directory`, a loop or a link off the disk into its warnings. Returns
// false, with `error`, when the first sector is not on the disk.
bool ReadDosDirectory(const DiskSectors& disk, int track, int sector, ImageDirectory& directory,
                      std::string& error);

// Follows the file's sector chain from the entry's first track and sector.
// The header, BAM and directory sectors (the chain from `dirTrack`/
// `dirSector`) are not the file's; a chain that reaches one stops there.
bool ReadDosFile(const DiskSectors& disk, int dirTrack, int dirSector, const DirectoryEntry& entry,
                 FileContents& file, std::string& error);

}  // namespace korpel::images
