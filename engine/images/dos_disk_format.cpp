#include "images/dos_disk_format.h"

#include "images/dos_header.h"

namespace korpel::images {

bool ReadDosDiskDirectory(ImageBytes image, const DosDiskFormat& format, ImageDirectory& directory,
                          std::string& error) {
    const DiskLayout layout = format.LayoutOf(image);
    const DiskSectors disk(image, layout);
    auto header = disk.At(format.headerTrack, 0);
    directory.format = format.name;
    ReadDiskHeader(header, format.nameAt, format.idAt, directory);
    directory.blocksFree = format.BlocksFree(disk);
    return ReadDosDirectory(disk, header[0], header[1], directory, error);
}

bool ReadDosDiskFile(ImageBytes image, const DosDiskFormat& format, const DirectoryEntry& entry, FileContents& file,
                     std::string& error) {
    const DiskLayout layout = format.LayoutOf(image);
    const DiskSectors disk(image, layout);
    auto header = disk.At(format.headerTrack, 0);
    return ReadDosFile(disk, header[0], header[1], entry, file, error);
}

}  // namespace korpel::images
