#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/file_identity.h"
#include "program/notice.h"

namespace korpel {

// The refusal of a file of `size` bytes (a number, or "more than N"), too
// large for what it was opened as.
using TooLargeNotice = std::function<Notice(const std::string& path, const std::string& size)>;

// Reads the whole regular file `path` into `bytes`; "-" is standard input, a
// regular file from where it stands or a pipe (or socket) read to its end.
// A directory, a FIFO or a device by name is refused, and so is anything
// above `largest` bytes, with `tooLarge`'s notice. `source` is the file read.
bool ReadWholeFile(const std::string& path, std::int64_t largest, const TooLargeNotice& tooLarge,
                   std::vector<std::uint8_t>& bytes, FileIdentity& source, Notice& failure);

}  // namespace korpel
