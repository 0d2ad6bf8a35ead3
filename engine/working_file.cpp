#include "working_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace korpel {

namespace {

std::string PrivateDirectory() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* dir = std::getenv(name);
        struct stat info {};
        if (dir && *dir && ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode)) return dir;
    }
    return "/tmp";
}

// A new file of our own with a name nobody else has; mkstemp creates it with
// O_EXCL, so an existing file or link is never opened.
std::FILE* CreatePrivate(std::string& path, int& error) {
    std::string name = PrivateDirectory();
    if (name.back() != '/') name += '/';
    name += "korpel-listing-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        path = name;
        return nullptr;
    }
    path.assign(pattern.data());
    std::FILE* file = ::fdopen(fd, "w+");
    if (!file) {
        error = errno;
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

// Reopens our own private file emptied, refusing to follow a link put in
// its place.
std::FILE* ReopenPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w+");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

WorkingFile::WorkingFile(std::string path) : path_(std::move(path)) {}

std::FILE* WorkingFile::OpenForRewrite(Notice& failure) {
    std::string tried;
    if (private_) {
        if (std::FILE* file = ReopenPrivate(path_)) return file;
        tried = path_;
    } else {
        if (std::FILE* file = std::fopen(path_.c_str(), "w+")) {
            written_ = true;
            return file;
        }
        tried = path_ + ": " + std::strerror(errno);
    }

    std::string fallback;
    int error = 0;
    if (std::FILE* file = CreatePrivate(fallback, error)) {
        path_ = std::move(fallback);
        private_ = true;
        written_ = true;
        return file;
    }
    failure = {"Failed to Write the Listing!", "File Error",
               "The working file cannot be created. " + tried + "; " + fallback + ": " + std::strerror(error)};
    return nullptr;
}

}  // namespace korpel
