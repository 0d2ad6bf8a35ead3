#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace korpel::cli {

namespace {

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// The name the text grows under, beside the target so the final rename
// stays on one file system: the target's name and a unique suffix, the name
// cut short where the suffix would take it past what the directory allows.
std::string TemporaryPattern(const std::string& path) {
    const std::string suffix = ".korpel-XXXXXX";
    const std::size_t slash = path.find_last_of('/');
    const std::string head = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = path.substr(head.size());
    long nameMax = ::pathconf(head.empty() ? "." : head.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(nameMax) > suffix.size() ? nameMax - suffix.size() : 0;
    if (base.size() > room) base.resize(room);
    return head + base + suffix;
}

}  // namespace

OutputFile::~OutputFile() {
    std::string ignored;
    if (stream_ != stdout) Close(false, ignored);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A device or pipe (/dev/null, a FIFO) is written in place; renaming
        // over it would replace the device.
        stream_ = std::fopen(path.c_str(), "w");
        if (!stream_) {
            error = Reason(path, errno);
            stream_ = stdout;
            return false;
        }
        return true;
    }

    const std::string name = TemporaryPattern(path);
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    temporary_.assign(pattern.data());
    // Give the file the mode a newly created one would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    stream_ = ::fdopen(fd, "w");
    if (!stream_) {
        error = Reason(path, errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        stream_ = stdout;
        return false;
    }
    return true;
}

bool OutputFile::Close(bool complete, std::string& error) {
    const std::string name = path_.empty() ? "standard output" : path_;
    bool ok = true;
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        ok = false;
        if (complete) error = Reason(name, errno != 0 ? errno : EIO);
    }
    if (stream_ != stdout) {
        errno = 0;
        if (std::fclose(stream_) != 0 && ok) {
            ok = false;
            if (complete) error = Reason(name, errno != 0 ? errno : EIO);
        }
        stream_ = stdout;
    }
    if (!temporary_.empty()) {
        if (complete && ok && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
            ok = false;
            error = Reason(path_, errno);
        }
        if (!(complete && ok)) ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    return complete && ok;
}

}  // namespace korpel::cli
