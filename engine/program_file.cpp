#include "program_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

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

bool WriteAll(int fd, const unsigned char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file of our own that no name leads to, so nothing is left behind
// however the run ends.
int UnnamedTemporaryFile(std::string& dir) {
    const char* tmpdir = std::getenv("TMPDIR");
    dir = tmpdir && *tmpdir ? tmpdir : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = dir + "/korpel-input-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// Copies all of `from` into an unnamed temporary file and returns it,
// rewound, with `size` set; or -1 with `reason` saying why not.
int Spool(int from, std::int64_t& size, std::string& reason) {
    std::string dir;
    const int fd = UnnamedTemporaryFile(dir);
    if (fd < 0) {
        reason = "no temporary file for it can be made in " + dir + ": " + std::strerror(errno);
        return -1;
    }
    std::vector<unsigned char> block(64 * 1024);
    size = 0;
    for (;;) {
        const ssize_t n = ReadSome(from, block.data(), block.size());
        if (n == 0) break;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Whoever made the pipe left it non-blocking; wait for the writer.
            pollfd wait{from, POLLIN, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return -1;
        }
        if (!WriteAll(fd, block.data(), static_cast<std::size_t>(n))) {
            reason = "it cannot be held in a temporary file in " + dir + ": " + std::strerror(errno);
            ::close(fd);
            return -1;
        }
        size += n;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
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
    std::int64_t size = 0;
    std::string reason;
    const int fd = Spool(STDIN_FILENO, size, reason);
    if (fd < 0) {
        failure = ReadFailure(name, reason);
        return std::nullopt;
    }
    return Start(fd, name, size, failure);
}

std::optional<ProgramFile> ProgramFile::Start(int fd, const std::string& path, std::int64_t size, Notice& failure) {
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

namespace {

bool SameInode(int fd, const struct stat& other) {
    struct stat ours {};
    return ::fstat(fd, &ours) == 0 && ours.st_dev == other.st_dev && ours.st_ino == other.st_ino;
}

}  // namespace

bool ProgramFile::SameFileAs(int fd) const {
    struct stat theirs {};
    return ::fstat(fd, &theirs) == 0 && SameInode(fd_, theirs);
}

bool ProgramFile::SameFileAs(const std::string& path) const {
    struct stat theirs {};
    return ::stat(path.c_str(), &theirs) == 0 && SameInode(fd_, theirs);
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
