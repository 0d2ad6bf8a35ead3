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

// What a reader has to say of the file at `path`: Refuse sets the failure
// and gives the nothing to return; Warn adds a warning.
class FormatNotices {
public:
    FormatNotices(const std::string& path, Notice& failure, std::vector<Notice>& warnings)
        : path_(path), failure_(failure), warnings_(warnings) {}
    std::nullopt_t Refuse(const std::string& reason) const {
        failure_ = FormatRefusal(path_, reason);
        return std::nullopt;
    }
    void Warn(const std::string& reason) const { warnings_.push_back(FormatWarning(path_, reason)); }

private:
    const std::string& path_;
    Notice& failure_;
    std::vector<Notice>& warnings_;
};

// "$1000" (FormatAddress) and "$1000-$10FF", as every header line writes
// addresses; "$0F" for a byte.
std::string Hex4(unsigned value);
std::string Hex2(unsigned value);
std::string HexRange(unsigned first, unsigned last);

// Where bytes lie in memory, as messages name it: "$1000-$10FF" ("$1000"
// for one byte, unless `range`), and for bytes kept past $FFFF (as a
// program file's are) "$FFF0-$FFFF and 16 bytes past $FFFF" or "16 bytes
// past $FFFF", never an address that wraps.
std::string MemoryRange(unsigned first, unsigned last, bool range = false);

}  // namespace korpel::formats
