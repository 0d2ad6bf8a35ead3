// D81: an image of a 1581 disk, 80 tracks of 40 sectors, with or without the
// error bytes at the end.
#include <array>

#include "images/dos_disk_format.h"
#include "images/dos_header.h"

namespace korpel::images {

namespace {

// Source: VICE manual, "The emulator file formats", D81 section (Peter
// Schepers): 80 tracks of 40 sectors; the header at 40/0 ($00-$01 first
// directory sector, normally 40/3; $04-$13 disk name; $16-$1A ID and DOS
// type); the BAM at 40/1 for tracks 1-40 and 40/2 for tracks 41-80, from
// $10 six bytes per track (free count, then the bitmap).
constexpr std::array<TrackZone, 1> kZones{{{1, 80, 40}}};
constexpr int kHeaderTrack = 40;
constexpr std::size_t kDiskName = 0x04;
constexpr std::size_t kDiskId = 0x16;
constexpr std::size_t kBamTracks = 0x10;

// 3200 sectors, optionally followed by one error byte per sector.
constexpr std::array<std::size_t, 2> kSizes{819200, 822400};

DiskLayout LayoutOf(ImageBytes) { return {kZones, 80, {{kHeaderTrack, 0}, {kHeaderTrack, 1}, {kHeaderTrack, 2}}}; }

bool Recognises(ImageBytes image) { return HasOneOfSizes(image, kSizes); }

int BlocksFree(const DiskSectors& disk) {
    return AddFreeCounts(disk.At(kHeaderTrack, 1), kBamTracks, 6, 1, 40, kHeaderTrack) +
           AddFreeCounts(disk.At(kHeaderTrack, 2), kBamTracks, 6, 41, 80, kHeaderTrack);
}

constexpr DosDiskFormat kDisk{"D81", kHeaderTrack, kDiskName, kDiskId, LayoutOf, BlocksFree};

}  // namespace

extern const ImageFormat kD81Format{"D81", kSizes, "*.d81", Recognises, ReadDirectoryOf<kDisk>,
                                    ReadFileOf<kDisk>, false};

}  // namespace korpel::images
