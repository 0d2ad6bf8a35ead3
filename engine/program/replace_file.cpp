#include "program/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <vector>

namespace korpel::program {

namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mode a newly created file gets.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporaries in flight, where a signal handler can reach them: plain
// memory, each slot's name complete before it is marked in use.
constexpr int kSlots = 16;
struct TemporarySlot {
    char name[PATH_MAX];
    volatile std::sig_atomic_t inUse;
};
TemporarySlot slots[kSlots];

// Takes a slot for `name`, or -1 when none is free (the name is then only
// removed the ordinary way).
int Remember(const std::string& name) {
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].inUse) continue;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].inUse = 1;
        return i;
    }
    return -1;
}

}  // namespace

void RemoveTemporariesNow() noexcept {
    for (TemporarySlot& slot : slots)
        if (slot.inUse) ::unlink(slot.name);
}

int FollowLinks(const std::string& path, std::string& target) {
    std::string name = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            target = name;  // to be created
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = name;
            return 0;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(name.c_str(), link.data(), link.size() - 1);
        if (n < 0) return errno;
        const std::string to(link.data(), static_cast<std::size_t>(n));
        name = !to.empty() && to[0] == '/' ? to : DirectoryOf(name) + to;
    }
    return ELOOP;
}

std::string TemporaryPatternFor(const std::string& target) {
    const std::string suffix = ".korpel-XXXXXX";
    const std::string head = DirectoryOf(target);
    std::string base = target.substr(head.size());
    long nameMax = ::pathconf(head.empty() ? "." : head.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t room =
        static_cast<std::size_t>(nameMax) > suffix.size() ? static_cast<std::size_t>(nameMax) - suffix.size() : 0;
    if (base.size() > room) base.resize(room);
    return head + base + suffix;
}

ReplacementFile::~ReplacementFile() { Abandon(); }

int ReplacementFile::Open(const std::string& path) {
    Abandon();
    if (path.empty()) return ENOENT;
    if (const int error = FollowLinks(path, target_)) return error;

    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // O_NOCTTY: a terminal named here must not become ours.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) return errno;
        inPlace_ = true;
        return 0;
    }

    std::string pattern = TemporaryPatternFor(target_);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    temporary_ = pattern;
    slot_ = Remember(temporary_);
    if (::fchmod(fd_, exists ? existing.st_mode & 07777 : NewFileMode()) != 0) {
        const int error = errno;
        Abandon();
        return error;
    }
    return 0;
}

int ReplacementFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int ReplacementFile::Commit() {
    if (fd_ < 0) return EBADF;
    int error = 0;
    // The text is on the disk before its name is: a crash in between leaves
    // the old file, never an empty new one.
    if (!inPlace_ && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (!temporary_.empty()) {
        if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
        if (error != 0) ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    // Only now: until the rename, a signal must still find the name.
    Forget();
    inPlace_ = false;
    return error;
}

void ReplacementFile::Forget() {
    if (slot_ >= 0) slots[slot_].inUse = 0;
    slot_ = -1;
}

void ReplacementFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    Forget();
    temporary_.clear();
    inPlace_ = false;
}

}  // namespace korpel::program
