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
    // Opens `path`; on failure returns nothing and fills `failure`. Only a
    // regular file is taken: a named FIFO or a device is refused.
    static std::optional<ProgramFile> Open(const std::string& path, Notice& failure);

    // The program on standard input, named "-" in messages: a regular file
    // from its current offset, or a pipe (or socket), which is first copied
    // to an unnamed temporary file so its size is known before the listing
    // starts. A terminal or other device is refused.
    static std::optional<ProgramFile> OpenStandardInput(Notice& failure);

    // Whether `fd`, or the file `path` leads to, is the file being read: the
    // same device and inode, however it was named.
    bool SameFileAs(int fd) const;
    bool SameFileAs(const std::string& path) const;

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
    // Checks the open `fd` (taking it over) and reads the load address;
    // `size` is how many bytes are left to read.
    static std::optional<ProgramFile> Start(int fd, const std::string& path, std::int64_t size, Notice& failure);

    int fd_;
    std::string path_;
    std::int64_t fileSize_;
    std::int32_t loadAddress_;
    std::int64_t bodyRead_ = 0;
};

}  // namespace korpel
