#include "line_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exceptions.h"

namespace korpel::classlib {

namespace {

// Owns a file descriptor and writes through it in large blocks.
class FileWriter {
public:
    explicit FileWriter(int fd) : fd_(fd) {}
    ~FileWriter() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Returns 0 or the errno of the first failure.
    int Put(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBlock && Flush() != 0) return error_;
        buffer_.append(bytes);
        return error_;
    }

    int Flush() {
        const char* p = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0 && error_ == 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0) {
                if (errno != EINTR) error_ = errno;
                continue;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        buffer_.clear();
        return error_;
    }

    int Close() {
        Flush();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && error_ == 0) error_ = errno;
        return error_;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    int fd_;
    int error_ = 0;
    std::string buffer_;
};

}  // namespace

void NormaliseLineBreaks(std::string& text) {
    if (text.find('\r') == std::string::npos) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

namespace {

// Where the text grows before it replaces the file at `target`: a unique name
// beside it, in the same directory so the rename cannot cross file systems.
// The name stays within NAME_MAX however long the target's is.
std::string TemporaryPattern(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string suffix = ".korpel-XXXXXX";
    constexpr std::size_t kNameMax = 255;
    if (1 + base.size() + suffix.size() > kNameMax) base.resize(kNameMax - 1 - suffix.size());
    return dir + "." + base + suffix;
}

// The file the name refers to in the end, so that replacing it keeps a link
// that points to it; the name itself where it leads nowhere yet.
std::string FinalTarget(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

}  // namespace

void SaveLinesToFile(std::string_view text, const std::string& path) {
    // The old file stays whole until the new text is complete: it is written
    // beside it and renamed over it. A device or pipe is written in place.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    const bool inPlace = exists && !S_ISREG(existing.st_mode);
    std::string temporary;
    std::string target = path;
    int fd = -1;
    if (inPlace) {
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        if (exists) target = FinalTarget(path);
        std::string pattern = TemporaryPattern(target);
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            temporary = pattern;
            // The mode of the file replaced, or the one a new file would get.
            mode_t mode = existing.st_mode & 07777;
            if (!exists) {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            ::fchmod(fd, mode);
        }
    }
    if (fd < 0) throw EFCreateError(path, std::strerror(errno));
    FileWriter writer(fd);

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        writer.Put(text.substr(start, end - start));
        writer.Put("\r\n");
        if (last) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    int error = writer.Close();
    if (!temporary.empty()) {
        if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
        if (error != 0) ::unlink(temporary.c_str());
    }
    if (error != 0) throw EWriteError(path, std::strerror(error), !temporary.empty());
}

std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(path, std::strerror(errno));
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw EReadError(path, std::strerror(error));
        }
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace korpel::classlib
