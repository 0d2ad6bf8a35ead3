#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/notice.h"

namespace korpel::formats {

// A file read whole into memory, with what identifies it on its device.
struct WholeFile {
    std::string path;  // as given
    std::vector<std::uint8_t> bytes;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Reads the file `path` whole as the program's other readers do (see
// korpel::ReadWholeFile); above `largest` bytes it is refused as far more
// than any `kind` ("SID tune") holds.
std::optional<WholeFile> ReadWholeFile(const std::string& path, std::int64_t largest, const std::string& kind,
                                       Notice& failure);

// "path: reason" as a refusal to open, and as a warning.
Notice FormatRefusal(const std::string& path, const std::string& reason);
Notice FormatWarning(const std::string& path, const std::string& reason);

// "$1000" (FormatAddress) and "$1000-$10FF", as every header line writes
// addresses; "$0F" for a byte.
std::string Hex4(unsigned value);
std::string Hex2(unsigned value);
std::string HexRange(unsigned first, unsigned last);

}  // namespace korpel::formats
