#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "notice.h"

namespace korpel {

// A program file opened for reading front to back: checked to be a regular
// file with a complete load address, which has been read already. Both the
// loader and the streaming command-line tool read through it.
// The refusal of a file of `size` bytes, fewer than the two of a load
// address.
Notice NoLoadAddress(const std::string& path, std::int64_t size);

class ProgramFile {
public:
    // Opens `path`; on failure returns nothing and fills `failure`.
    static std::optional<ProgramFile> Open(const std::string& path, Notice& failure);

    ProgramFile(ProgramFile&& other) noexcept;
    ProgramFile& operator=(ProgramFile&&) = delete;
    ProgramFile(const ProgramFile&) = delete;
    ~ProgramFile();

    std::int64_t FileSize() const { return fileSize_; }
    std::int64_t BodyLength() const { return fileSize_ - 2; }
    std::int32_t LoadAddress() const { return loadAddress_; }

    // Reads the next body bytes, at most `capacity` and never past the body
    // length the file had when it was opened. Returns how many were read, or
    // nothing after a read error or when the file ends early (it shrank); then
    // `failure` says so.
    std::optional<std::size_t> ReadBody(std::uint8_t* buffer, std::size_t capacity, Notice& failure);

private:
    ProgramFile(int fd, std::string path, std::int64_t fileSize, std::int32_t loadAddress);

    int fd_;
    std::string path_;
    std::int64_t fileSize_;
    std::int32_t loadAddress_;
    std::int64_t bodyRead_ = 0;
};

}  // namespace korpel
