#include "images/dos_header.h"

#include "images/petscii_name.h"

namespace korpel::images {

void ReadDiskHeader(std::span<const std::uint8_t, 256> header, std::size_t nameAt, std::size_t idAt,
                    ImageDirectory& directory) {
    directory.name.assign(header.begin() + static_cast<std::ptrdiff_t>(nameAt),
                          header.begin() + static_cast<std::ptrdiff_t>(nameAt + 16));
    // The pad byte between ID and DOS type shows as a space, as on the C64.
    std::vector<std::uint8_t> id(header.begin() + static_cast<std::ptrdiff_t>(idAt),
                                 header.begin() + static_cast<std::ptrdiff_t>(idAt + 5));
    for (auto& c : id)
        if (c == 0xA0) c = 0x20;
    directory.id = ReadableName(id);
}

int AddFreeCounts(std::span<const std::uint8_t, 256> bam, std::size_t at, std::size_t stride, int first, int last,
                  int skip) {
    int free = 0;
    for (int track = first; track <= last; ++track)
        if (track != skip) free += bam[at + stride * static_cast<std::size_t>(track - first)];
    return free;
}

}  // namespace korpel::images
