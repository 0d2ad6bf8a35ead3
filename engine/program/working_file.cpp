#include "program/working_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace korpel::program {

namespace {

// Where a private file may go, best first: the runtime directory is the
// user's alone; the temporary directory is where it goes when that is not
// set or not writable.
std::vector<std::string> PrivateDirectories() {
    std::vector<std::string> dirs;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) dirs.emplace_back(runtime);
    const char* temporary = std::getenv("TMPDIR");
    dirs.emplace_back(temporary && *temporary ? temporary : "/tmp");
    return dirs;
}

// Takes the lock that tells a second instance the file is in use; false
// with errno set when it cannot be had.
bool Lock(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Creates `path` exclusively (O_EXCL never follows a link, dangling or not)
// and locks it. Returns the descriptor, or -1 with errno set.
int CreateAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (!Lock(fd)) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// A new file of our own with a name nobody else has, in the first of the
// private directories that takes one. Returns the descriptor, or -1 with
// `tried` saying where and why not.
int CreatePrivate(std::string& path, std::string& tried) {
    for (std::string name : PrivateDirectories()) {
        if (name.back() != '/') name += '/';
        name += "korpel-listing-XXXXXX";
        std::vector<char> pattern(name.begin(), name.end());
        pattern.push_back('\0');
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0 && Lock(fd)) {
            path.assign(pattern.data());
            return fd;
        }
        tried += "; " + name + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(pattern.data());
        }
    }
    return -1;
}

}  // namespace

WorkingFile::WorkingFile(std::string path) : requested_(std::move(path)), path_(requested_) {}

WorkingFile::~WorkingFile() { Drop(); }

void WorkingFile::Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool WorkingFile::StillOurs() const {
    struct stat held {}, named {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
           S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool WorkingFile::Written() const { return StillOurs(); }

bool WorkingFile::Claim(Notice& failure) {
    int fd = CreateAt(requested_);
    if (fd >= 0) {
        path_ = requested_;
        fd_ = fd;
        return true;
    }
    // Whatever stands in the way, the user is not bothered while a private
    // file will do.
    std::string tried = requested_ + ": " + std::strerror(errno);
    std::string privatePath;
    fd = CreatePrivate(privatePath, tried);
    if (fd >= 0) {
        path_ = std::move(privatePath);
        fd_ = fd;
        return true;
    }
    failure = {"Failed to Write the Listing!", "File Error", "no working file can be created: " + tried};
    return false;
}

std::FILE* WorkingFile::OpenForRewrite(Notice& failure) {
    // A file removed or replaced since (say by a cleaner of the temporary
    // directory) is let go, never written through its new name.
    if (fd_ >= 0 && !StillOurs()) Drop();
    if (fd_ < 0 && !Claim(failure)) return nullptr;

    // The stream gets a descriptor of its own, so closing it keeps ours and
    // the lock; both share one offset.
    int fd = -1;
    if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0) fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w+") : nullptr;
    if (!file) {
        failure = {"Failed to Write the Listing!", "File Error", path_ + ": " + std::strerror(errno)};
        if (fd >= 0) ::close(fd);
    }
    return file;
}

}  // namespace korpel::program
