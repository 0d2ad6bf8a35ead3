// D71: an image of a double-sided 1571 disk, two sides of 35 tracks, with or
// without the error bytes at the end.
#include <array>
#include <bit>

#include "images/dos_disk_format.h"
#include "images/dos_header.h"

namespace korpel::images {

namespace {

// Sectors per track; side 1 repeats side 0 as tracks 36-70. Source: VICE
// manual, "The emulator file formats", D71 section (Peter Schepers).
constexpr std::array<TrackZone, 8> kZones{{
    {1, 17, 21},
    {18, 24, 19},
    {25, 30, 18},
    {31, 35, 17},
    {36, 52, 21},
    {53, 59, 19},
    {60, 65, 18},
    {66, 70, 17},
}};

// Same source: the BAM of side 0 at 18/0 as on a D64 ($00-$01 first
// directory sector, $04 four bytes per track 1-35, $90 name, $A2 ID and DOS
// type), the free counts of tracks 36-70 at $DD-$FF; 53/0 holds the bitmaps
// of side 1, three bytes per track. Not every tool writes the counts of
// side 1 (cc1541 leaves them zero), so its free blocks are counted from
// the bitmaps.
constexpr int kDirectoryTrack = 18;
constexpr int kSecondBamTrack = 53;
constexpr std::size_t kBamTracks = 0x04;
constexpr std::size_t kDiskName = 0x90;
constexpr std::size_t kDiskId = 0xA2;

// 1366 sectors, optionally followed by one error byte per sector.
constexpr std::array<std::size_t, 2> kSizes{349696, 351062};

DiskLayout LayoutOf(ImageBytes) { return {kZones, 70, {{kDirectoryTrack, 0}, {kSecondBamTrack, 0}}}; }

bool Recognises(ImageBytes image) { return HasOneOfSizes(image, kSizes); }

int BlocksFree(const DiskSectors& disk) {
    int free = AddFreeCounts(disk.At(kDirectoryTrack, 0), kBamTracks, 4, 1, 35, kDirectoryTrack);
    auto sideOne = disk.At(kSecondBamTrack, 0);
    for (int track = 36; track <= 70; ++track) {
        if (track == kSecondBamTrack) continue;
        const std::size_t at = 3 * static_cast<std::size_t>(track - 36);
        const unsigned bits = sideOne[at] | (sideOne[at + 1] << 8) | (sideOne[at + 2] << 16);
        free += std::popcount(bits & ((1u << disk.SectorsOn(track)) - 1));
    }
    return free;
}

constexpr DosDiskFormat kDisk{"D71", kDirectoryTrack, kDiskName, kDiskId, LayoutOf, BlocksFree};

}  // namespace

extern const ImageFormat kD71Format{"D71", kSizes, "*.d71", Recognises, ReadDirectoryOf<kDisk>,
                                    ReadFileOf<kDisk>, false};

}  // namespace korpel::images
