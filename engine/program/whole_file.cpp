#include "program/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korpel::program {

namespace {

constexpr const char* kFileError = "File Error";

Notice OpenFailure(const std::string& path, const std::string& reason) {
    return {"Failed to Open!", kFileError, path + ": " + reason};
}

// Standard input, named "-", read to its end.
bool ReadStandardInput(std::int64_t largest, const TooLargeNotice& tooLarge, std::vector<std::uint8_t>& bytes,
                       struct stat& info, Notice& failure) {
    const std::string name = "-";
    if (::fstat(STDIN_FILENO, &info) != 0) {
        failure = OpenFailure(name, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) {
        failure = OpenFailure(name, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file or a pipe");
        return false;
    }
    constexpr std::size_t kBlock = 64 * 1024;
    bytes.clear();
    for (;;) {
        const std::size_t done = bytes.size();
        if (done > static_cast<std::size_t>(largest)) {
            failure = tooLarge(name, "more than " + std::to_string(largest));
            return false;
        }
        bytes.resize(done + kBlock);
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + done, kBlock);
        bytes.resize(done + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Whoever made the pipe left it non-blocking; wait for the writer.
            pollfd wait{STDIN_FILENO, POLLIN, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
        }
        failure = {"Failed to Read!", kFileError, name + ": " + std::strerror(errno)};
        return false;
    }
}

bool ReadNamedFile(const std::string& path, std::int64_t largest, const TooLargeNotice& tooLarge,
                   std::vector<std::uint8_t>& bytes, struct stat& info, Notice& failure) {
    if (path.empty()) {
        failure = OpenFailure("(no file name)", "no file was named");
        return false;
    }
    // Non-blocking, so a FIFO named by mistake cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = OpenFailure(path, std::strerror(errno));
        return false;
    }
    bool ok = false;
    if (::fstat(fd, &info) != 0) {
        failure = OpenFailure(path, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        failure = OpenFailure(path, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
    } else if (info.st_size > largest) {
        failure = tooLarge(path, std::to_string(info.st_size));
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        ok = true;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure = {"Failed to Read!", kFileError,
                           path + ": " + (n < 0 ? std::string(std::strerror(errno))
                                                : "the file ended early; it changed while being read")};
                ok = false;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<WholeFile> ReadWholeFile(const std::string& path, std::int64_t largest, const TooLargeNotice& tooLarge,
                                       Notice& failure) {
    WholeFile file;
    file.path = path;
    struct stat info {};
    const bool read = path == "-" ? ReadStandardInput(largest, tooLarge, file.bytes, info, failure)
                                  : ReadNamedFile(path, largest, tooLarge, file.bytes, info, failure);
    if (!read) return std::nullopt;
    file.device = static_cast<std::uint64_t>(info.st_dev);
    file.inode = static_cast<std::uint64_t>(info.st_ino);
    return file;
}

}  // namespace korpel::program
