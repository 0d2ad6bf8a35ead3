// D64: an image of a 1541 disk, 35 or 40 tracks, with or without the error
// byte of every sector at the end (those are not needed to read it).
#include <array>
#include <bit>

#include "images/dos_disk_format.h"
#include "images/dos_header.h"

namespace korpel::images {

namespace {

// Sectors per track of a 1541 disk. Source: VICE manual, "The emulator file
// formats", D64 section (Peter Schepers), and the shared C64 references.
constexpr std::array<TrackZone, 4> kZones{{
    {1, 17, 21},
    {18, 24, 19},
    {25, 30, 18},
    {31, 40, 17},
}};

// The BAM sector, 18/0, same sources: $00-$01 first directory sector, $04
// four bytes per track 1-35 (free count, then the bitmap), $90-$9F disk
// name, $A2-$A6 ID and DOS type; tracks 36-40 in the SpeedDOS ($C0) or
// DolphinDOS ($AC) extension.
constexpr int kDirectoryTrack = 18;
constexpr std::size_t kBamTracks = 0x04;
constexpr std::size_t kDiskName = 0x90;
constexpr std::size_t kDiskId = 0xA2;
constexpr std::size_t kSpeedDosTracks = 0xC0;
constexpr std::size_t kDolphinDosTracks = 0xAC;

// Image sizes: 683 or 768 sectors, each optionally followed by one error
// byte per sector.
constexpr std::array<std::size_t, 4> kSizes{174848, 175531, 196608, 197376};

int TracksOf(std::size_t size) { return size >= 196608 ? 40 : 35; }

DiskLayout LayoutOf(ImageBytes image) { return {kZones, TracksOf(image.size()), {{kDirectoryTrack, 0}}}; }

bool Recognises(ImageBytes image) { return HasOneOfSizes(image, kSizes); }

// A 40-track extension counts only when each of its five entries is a free
// count that agrees with its bitmap; a disk formatted for 35 tracks leaves
// the area as zeros or something else.
std::optional<int> ExtensionFree(std::span<const std::uint8_t, 256> bam, std::size_t at) {
    int free = 0;
    for (int track = 0; track < 5; ++track) {
        const std::size_t entry = at + 4 * static_cast<std::size_t>(track);
        const unsigned bits = bam[entry + 1] | (bam[entry + 2] << 8) | ((bam[entry + 3] & 0x01u) << 16);
        if (bam[entry] > 17 || std::popcount(bits) != bam[entry] || (bam[entry + 3] & 0xFE) != 0) return std::nullopt;
        free += bam[entry];
    }
    return free;
}

int BlocksFree(const DiskSectors& disk) {
    auto bam = disk.At(kDirectoryTrack, 0);
    int free = AddFreeCounts(bam, kBamTracks, 4, 1, 35, kDirectoryTrack);
    if (disk.Tracks() == 40) {
        // Zeros fit either extension, so the first that counts free blocks.
        for (std::size_t at : {kSpeedDosTracks, kDolphinDosTracks}) {
            const std::optional<int> extra = ExtensionFree(bam, at);
            if (extra && *extra > 0) {
                free += *extra;
                break;
            }
        }
    }
    return free;
}

constexpr DosDiskFormat kDisk{"D64", kDirectoryTrack, kDiskName, kDiskId, LayoutOf, BlocksFree};

}  // namespace

extern const ImageFormat kD64Format{"D64", kSizes, "*.d64", Recognises, ReadDirectoryOf<kDisk>,
                                    ReadFileOf<kDisk>, false};

}  // namespace korpel::images
