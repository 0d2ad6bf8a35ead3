#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/file_identity.h"
#include "program/notice.h"
#include "program/file_facts.h"

namespace korpel::program {

// The refusal of a file of `size` bytes, fewer than the two of a load
// address.
Notice NoLoadAddress(const std::string& path, std::int64_t size);

// A program opened for reading front to back: a regular file, a pipe or bytes
// in memory, with a complete load address, which has been read already. Both
// the loader and the streaming command-line tool read through it.
class ProgramFile {
public:
    // Opens `path`; on failure returns nothing and fills `failure`. Only a
    // regular file is taken: a named FIFO or a device is refused.
    static std::optional<ProgramFile> Open(const std::string& path, Notice& failure);

    // The program on standard input, named "-" in messages: a regular file
    // from its current offset, or a pipe (or socket), read as it comes, its
    // length unknown until it ends. A terminal or other device is refused.
    static std::optional<ProgramFile> OpenStandardInput(Notice& failure);

    // Which file a program was read from, to tell whether an output is it.
    using Identity = FileIdentity;
    // A program whose bytes are in memory already (a file from a disk
    // image), read as a file is; `from` is the file that holds it.
    static ProgramFile FromMemory(std::string name, std::int32_t loadAddress, std::vector<std::uint8_t> body,
                                  Identity from);

    // Whether `fd`, or the file `path` leads to, is the file being read: the
    // same device and inode, however it was named.
    bool SameFileAs(int fd) const;
    bool SameFileAs(const std::string& path) const;
    const Identity& Source() const { return identity_; }

    ProgramFile(ProgramFile&& other) noexcept;
    ProgramFile& operator=(ProgramFile&&) = delete;
    ProgramFile(const ProgramFile&) = delete;
    ~ProgramFile();

    // The lengths, or kUnknownLength for a pipe, whose end is found by
    // reading to it.
    static constexpr std::int64_t kUnknownLength = -1;
    bool LengthKnown() const { return fileSize_ != kUnknownLength; }
    std::int64_t FileSize() const { return fileSize_; }
    std::int64_t BodyLength() const { return LengthKnown() ? fileSize_ - 2 : kUnknownLength; }
    std::int32_t LoadAddress() const { return loadAddress_; }
    // As messages and the listing's header name it.
    const std::string& Name() const { return path_; }

    // What the file's format says besides the bytes (a tune's header); the
    // reader hands it on to the loaded image.
    FileFacts Facts;

    // Reads the next body bytes, at most `capacity` and never past the body
    // length the file had when it was opened. Returns how many were read, 0
    // once the body has ended, or nothing after a read error or when a file
    // of known length ends early (it shrank); then `failure` says so. Fewer
    // than `capacity` only at the end.
    std::optional<std::size_t> ReadBody(std::uint8_t* buffer, std::size_t capacity, Notice& failure);

private:
    ProgramFile(int fd, std::string path, std::int64_t fileSize, std::int32_t loadAddress);
    // Checks the open `fd` (taking it over) and reads the load address;
    // `size` is how many bytes are left to read, or kUnknownLength.
    static std::optional<ProgramFile> Start(int fd, const std::string& path, std::int64_t size, Notice& failure);

    int fd_;
    std::string path_;
    std::int64_t fileSize_;
    std::int32_t loadAddress_;
    std::int64_t bodyRead_ = 0;
    Identity identity_;
    std::vector<std::uint8_t> memory_;  // the body, for a program in memory
};

}  // namespace korpel::program
