#include "formats/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korpel::formats {

namespace {

constexpr const char* kFileError = "File Error";

Notice OpenFailure(const std::string& path, const std::string& reason) {
    return {"Failed to Open!", kFileError, path + ": " + reason};
}

}  // namespace

Notice FormatRefusal(const std::string& path, const std::string& reason) {
    return {"Damaged File!", kFileError, path + ": " + reason};
}

Notice FormatWarning(const std::string& path, const std::string& reason) {
    return {"File Warning", "File Warning", path + ": " + reason};
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value & 0xFFFFu);
    return text;
}

std::string Hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFFu);
    return text;
}

std::string HexRange(unsigned first, unsigned last) { return Hex4(first) + "-" + Hex4(last); }

std::optional<WholeFile> ReadWholeFile(const std::string& path, std::int64_t largest, const std::string& kind,
                                       Notice& failure) {
    if (path.empty()) {
        failure = OpenFailure("(no file name)", "no file was named");
        return std::nullopt;
    }
    // Non-blocking, so a FIFO named by mistake cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = OpenFailure(path, std::strerror(errno));
        return std::nullopt;
    }
    WholeFile file;
    file.path = path;
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) != 0) {
        failure = OpenFailure(path, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        failure = OpenFailure(path, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
    } else if (info.st_size > largest) {
        failure = FormatRefusal(path, "it holds " + std::to_string(info.st_size) + " bytes, far more than any " +
                                          kind + " holds");
    } else {
        file.device = static_cast<std::uint64_t>(info.st_dev);
        file.inode = static_cast<std::uint64_t>(info.st_ino);
        file.bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        ok = true;
        while (got < file.bytes.size()) {
            const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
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
    if (!ok) return std::nullopt;
    return file;
}

}  // namespace korpel::formats
