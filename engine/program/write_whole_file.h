#pragma once

#include <string>
#include <string_view>

namespace korpel::program {

// Writes `bytes` to `path` through a ReplacementFile: the old file is
// replaced whole once the new one is complete, or stays as it was. Returns
// 0 or the errno of the failure.
int WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace korpel::program
