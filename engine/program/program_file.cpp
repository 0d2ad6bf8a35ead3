#include "program/program_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace korpel::program {

namespace {

constexpr const char* kFileError = "File Error";

Notice OpenFailure(const std::string& path, const std::string& reason) {
    return {"Failed to Open!", kFileError, path + ": " + reason};
}

Notice ReadFailure(const std::string& path, const std::string& reason) {
    return {"Failed to Read!", kFileError, path + ": " + reason};
}

// read() that retries when a signal interrupts it.
ssize_t ReadSome(int fd, void* buffer, std::size_t count) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Waits until a non-blocking pipe has something to read; false on failure.
bool AwaitInput(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, -1) >= 0 || errno == EINTR;
}

// Reads until `count` bytes arrived or the input ended; the number read, or
// -1 with errno set.
ssize_t ReadFully(int fd, void* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ReadSome(fd, static_cast<unsigned char*>(buffer) + got, count - got);
        if (n == 0) break;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Whoever made the pipe left it non-blocking; wait for the writer.
            if (AwaitInput(fd)) continue;
        }
        if (n < 0) return -1;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

Notice NoLoadAddress(const std::string& path, std::int64_t size) {
    return {"No Load Address!", kFileError,
            path + ": the file holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                ", so it has no load address; a program file begins with two bytes of load address"};
}

std::optional<ProgramFile> ProgramFile::Open(const std::string& path, Notice& failure) {
    if (path.empty()) {
        failure = {"Failed to Open!", kFileError, "the file name is empty"};
        return std::nullopt;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = OpenFailure(path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure = OpenFailure(path, std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        failure = OpenFailure(path, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    return Start(fd, path, info.st_size, failure);
}

std::optional<ProgramFile> ProgramFile::OpenStandardInput(Notice& failure) {
    const std::string name = "-";
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) {
        failure = OpenFailure(name, std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode)) {
        // Read on from where the input stands, as any filter does.
        const off_t offset = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (offset < 0 || fd < 0) {
            failure = OpenFailure(name, std::strerror(errno));
            if (fd >= 0) ::close(fd);
            return std::nullopt;
        }
        return Start(fd, name, info.st_size > offset ? info.st_size - offset : 0, failure);
    }
    if (!S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) {
        failure = OpenFailure(name, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file or a pipe");
        return std::nullopt;
    }
    // Read as it comes: nothing of it is held beyond the listing's window.
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        failure = OpenFailure(name, std::strerror(errno));
        return std::nullopt;
    }
    return Start(fd, name, kUnknownLength, failure);
}

std::optional<ProgramFile> ProgramFile::Start(int fd, const std::string& path, std::int64_t size, Notice& failure) {
    if (size != kUnknownLength && size < 2) {
        failure = NoLoadAddress(path, size);
        ::close(fd);
        return std::nullopt;
    }
    unsigned char header[2];
    const ssize_t got = ReadFully(fd, header, 2);
    if (got < 0) {
        failure = ReadFailure(path, std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    if (got < 2) {
        failure = size == kUnknownLength
                      ? NoLoadAddress(path, got)
                      : ReadFailure(path, "the file ended before its load address; it changed while being read");
        ::close(fd);
        return std::nullopt;
    }
    ProgramFile file(fd, path, size, header[1] * 256 + header[0]);
    file.identity_ = IdentityOf(fd);
    return file;
}

ProgramFile ProgramFile::FromMemory(std::string name, std::int32_t loadAddress, std::vector<std::uint8_t> body,
                                    Identity from) {
    ProgramFile file(-1, std::move(name), static_cast<std::int64_t>(body.size()) + 2, loadAddress);
    file.memory_ = std::move(body);
    file.identity_ = from;
    return file;
}

bool ProgramFile::SameFileAs(int fd) const { return SameFile(identity_, fd); }

bool ProgramFile::SameFileAs(const std::string& path) const { return SameFile(identity_, path); }

ProgramFile::ProgramFile(int fd, std::string path, std::int64_t fileSize, std::int32_t loadAddress)
    : fd_(fd), path_(std::move(path)), fileSize_(fileSize), loadAddress_(loadAddress) {}

ProgramFile::ProgramFile(ProgramFile&& other) noexcept
    : Facts(std::move(other.Facts)),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      fileSize_(other.fileSize_),
      loadAddress_(other.loadAddress_),
      bodyRead_(other.bodyRead_),
      identity_(other.identity_),
      memory_(std::move(other.memory_)) {}

ProgramFile::~ProgramFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> ProgramFile::ReadBody(std::uint8_t* buffer, std::size_t capacity, Notice& failure) {
    std::size_t wanted = capacity;
    if (LengthKnown()) {
        const std::int64_t left = BodyLength() - bodyRead_;
        if (static_cast<std::uint64_t>(left) < wanted) wanted = static_cast<std::size_t>(left);
    }
    if (fd_ < 0) {
        if (wanted > 0) std::memcpy(buffer, memory_.data() + bodyRead_, wanted);
        bodyRead_ += static_cast<std::int64_t>(wanted);
        return wanted;
    }
    const ssize_t n = ReadFully(fd_, buffer, wanted);
    if (n < 0) {
        failure = ReadFailure(path_, std::strerror(errno));
        return std::nullopt;
    }
    const auto got = static_cast<std::size_t>(n);
    if (got < wanted && LengthKnown()) {
        failure = ReadFailure(path_, "the file yielded " + std::to_string(2 + bodyRead_ + n) + " of its " +
                                         std::to_string(fileSize_) + " bytes; it changed while being read");
        return std::nullopt;
    }
    bodyRead_ += n;
    return got;
}

}  // namespace korpel::program
