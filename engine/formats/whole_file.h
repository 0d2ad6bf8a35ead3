#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/notice.h"
#include "program/whole_file.h"

namespace korpel::formats {

// The refusal of a file above the largest any `kind` ("SID tune") holds,
// for ReadWholeFile.
program::TooLargeNotice TooLargeFor(const std::string& kind);

// "path: reason" as a refusal to open, and as a warning.
program::Notice FormatRefusal(const std::string& path, const std::string& reason);
program::Notice FormatWarning(const std::string& path, const std::string& reason);

// What a reader has to say of the file at `path`: Refuse sets the failure
// and gives the nothing to return; Warn adds a warning.
class FormatNotices {
public:
    FormatNotices(const std::string& path, program::Notice& failure, std::vector<program::Notice>& warnings)
        : path_(path), failure_(failure), warnings_(warnings) {}
    std::nullopt_t Refuse(const std::string& reason) const {
        failure_ = FormatRefusal(path_, reason);
        return std::nullopt;
    }
    void Warn(const std::string& reason) const { warnings_.push_back(FormatWarning(path_, reason)); }

private:
    const std::string& path_;
    program::Notice& failure_;
    std::vector<program::Notice>& warnings_;
};

}  // namespace korpel::formats
