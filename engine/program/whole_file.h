#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/file_identity.h"
#include "program/notice.h"

namespace korpel::program {

// The refusal of a file of `size` bytes (a number, or "more than N"), too
// large for what it was opened as.
using TooLargeNotice = std::function<Notice(const std::string& path, const std::string& size)>;

// A file read whole into memory, with what identifies it on its device.
struct WholeFile {
    std::string path;  // as given
    std::vector<std::uint8_t> bytes;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    FileIdentity Identity() const { return {device, inode, true, {}}; }
};

// Reads the whole regular file `path`; "-" is standard input, a regular file
// from where it stands or a pipe (or socket) read to its end. A directory, a
// FIFO or a device by name is refused, and so is anything above `largest`
// bytes, with `tooLarge`'s notice. The one reader of whole files: images,
// tunes, cartridges, snapshots and raw binaries all come through it.
std::optional<WholeFile> ReadWholeFile(const std::string& path, std::int64_t largest, const TooLargeNotice& tooLarge,
                                       Notice& failure);

}  // namespace korpel::program
