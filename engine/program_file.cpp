#include "program_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace korpel {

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

}  // namespace

Notice NoLoadAddress(const std::string& path, std::int64_t size) {
    return {"No Load Address!", kFileError,
            path + ": the file holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                ", so it has no load address; a program file begins with two bytes of load address."};
}

std::optional<ProgramFile> ProgramFile::Open(const std::string& path, Notice& failure) {
    if (path.empty()) {
        failure = OpenFailure("(no file name)", "no file was named");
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
    const std::int64_t size = info.st_size;
    if (size < 2) {
        failure = NoLoadAddress(path, size);
        ::close(fd);
        return std::nullopt;
    }
    unsigned char header[2];
    std::size_t got = 0;
    while (got < 2) {
        ssize_t n = ReadSome(fd, header + got, 2 - got);
        if (n < 0) {
            failure = ReadFailure(path, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            failure = ReadFailure(path, "the file ended before its load address; it changed while being read");
            ::close(fd);
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return ProgramFile(fd, path, size, header[1] * 256 + header[0]);
}

ProgramFile::ProgramFile(int fd, std::string path, std::int64_t fileSize, std::int32_t loadAddress)
    : fd_(fd), path_(std::move(path)), fileSize_(fileSize), loadAddress_(loadAddress) {}

ProgramFile::ProgramFile(ProgramFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      fileSize_(other.fileSize_),
      loadAddress_(other.loadAddress_),
      bodyRead_(other.bodyRead_) {}

ProgramFile::~ProgramFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> ProgramFile::ReadBody(std::uint8_t* buffer, std::size_t capacity, Notice& failure) {
    const std::int64_t left = BodyLength() - bodyRead_;
    std::size_t wanted = capacity;
    if (static_cast<std::uint64_t>(left) < wanted) wanted = static_cast<std::size_t>(left);
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t n = ReadSome(fd_, buffer + got, wanted - got);
        if (n < 0) {
            failure = ReadFailure(path_, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) {
            failure = ReadFailure(path_, "the file yielded " + std::to_string(2 + bodyRead_ + got) + " of its " +
                                             std::to_string(fileSize_) +
                                             " bytes; it changed while being read");
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    bodyRead_ += static_cast<std::int64_t>(got);
    return got;
}

}  // namespace korpel
