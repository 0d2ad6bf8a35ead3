#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "images/cbm_dos.h"
#include "images/disk_image.h"

namespace korpel::images {

// What sets one Commodore DOS disk format apart: its header, sector 0 of
// `headerTrack`, whose first two bytes link to the first directory sector
// and which holds the disk name and ID at these offsets; its layout for an
// image of the size given; how it counts its free blocks.
struct DosDiskFormat {
    const char* name;  // "D64"
    int headerTrack;
    std::size_t nameAt;
    std::size_t idAt;
    DiskLayout (*LayoutOf)(ImageBytes image);
    int (*BlocksFree)(const DiskSectors& disk);
};

// The header, the free blocks and the directory the header links to.
bool ReadDosDiskDirectory(ImageBytes image, const DosDiskFormat& format, ImageDirectory& directory,
                          std::string& error);

// The entry's file, its directory found through the header.
bool ReadDosDiskFile(ImageBytes image, const DosDiskFormat& format, const DirectoryEntry& entry, FileContents& file,
                     std::string& error);

// The two as an ImageFormat takes them.
template <const DosDiskFormat& Format>
bool ReadDirectoryOf(ImageBytes image, std::string_view, ImageDirectory& directory, std::string& error) {
    return ReadDosDiskDirectory(image, Format, directory, error);
}

template <const DosDiskFormat& Format>
bool ReadFileOf(ImageBytes image, const DirectoryEntry& entry, FileContents& file, std::string& error) {
    return ReadDosDiskFile(image, Format, entry, file, error);
}

}  // namespace korpel::images
