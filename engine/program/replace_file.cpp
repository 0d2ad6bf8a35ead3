#include "program/replace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace korpel::program {

namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DirectoryToOpen(const std::string& path) {
    const std::string head = DirectoryOf(path);
    return head.empty() ? "." : head;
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

// Holds back the signals that end a run for as long as it lives, so that a
// temporary is made and taken into the table (or removed and let go of) as
// one step: a handler never meets one that exists unrecorded, nor a recorded
// name that is not ours. One arriving meanwhile is delivered once it ends.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : kEndingSignals) sigaddset(&ending, signal);
        held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &before_) == 0;
    }
    ~EndingSignalsHeld() {
        if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_{};
    bool held_ = false;
};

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

// The name an unnamed file open on `fd` can be linked from.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// `pattern` (ending in XXXXXX) with the X's made letters and digits at random.
std::string RandomName(std::string pattern) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[6];
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        const unsigned long mix = static_cast<unsigned long>(std::time(nullptr)) * 2654435761u ^
                                  static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(std::rand());
        for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    const std::size_t at = pattern.size() - sizeof noise;
    for (std::size_t i = 0; i < sizeof noise; ++i) pattern[at + i] = kLetters[noise[i] % (sizeof kLetters - 1)];
    return pattern;
}

// The descriptor of this process that `link` (in /proc) names, or -1 when it
// names another process's or none: /proc/PID/fd/N and
// /proc/PID/task/TID/fd/N with PID ours, by whatever way they are reached
// (/proc/self, /proc/thread-self, /dev/fd).
int OwnDescriptor(const std::string& link) {
    char resolved[PATH_MAX];
    if (!::realpath(DirectoryToOpen(link).c_str(), resolved)) return -1;
    const std::string directory = resolved;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
    if (directory.rfind(own, 0) != 0) return -1;
    const std::string rest = directory.substr(own.size());
    const bool task = rest.rfind("task/", 0) == 0 && rest.size() > 8 && rest.compare(rest.size() - 3, 3, "/fd") == 0 &&
                      rest.find_first_not_of("0123456789", 5) == rest.size() - 3;
    if (rest != "fd" && !task) return -1;
    const std::string number = link.substr(link.find_last_of('/') + 1);
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(number.c_str());
}

}  // namespace

void RemoveTemporariesNow() noexcept {
    for (TemporarySlot& slot : slots)
        if (slot.inUse) ::unlink(slot.name);
}

namespace {

// Whether `name` would be in /proc, where nothing can be created or renamed.
bool InProc(const std::string& name) {
    struct statfs where {};
    return ::statfs(DirectoryToOpen(name).c_str(), &where) == 0 && where.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

bool IsDescriptorLink(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && InProc(name);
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
        if (!S_ISLNK(info.st_mode) || IsDescriptorLink(name)) {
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

int ReplacementFile::Open(const std::string& path, Temporary temporary) {
    Abandon();
    if (path.empty()) return ENOENT;
    if (const int error = FollowLinks(path, target_)) return error;
    if (IsDescriptorLink(target_)) return OpenDescriptorPath(target_);
    // Nothing else there is made or replaced: what exists is written as is.
    if (InProc(target_)) return OpenInPlace(target_, O_WRONLY | O_NOCTTY);

    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    // O_NOCTTY: a terminal named here must not become ours.
    if (exists && !S_ISREG(existing.st_mode)) return OpenInPlace(target_, O_WRONLY | O_TRUNC | O_NOCTTY);

    // A name the directory cannot hold fails now, not once all is written.
    const std::string base = target_.substr(DirectoryOf(target_).size());
    const long nameMax = ::pathconf(DirectoryToOpen(target_).c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && base.size() > static_cast<std::size_t>(nameMax)) return ENAMETOOLONG;

    const mode_t mode = exists ? existing.st_mode & 07777 : NewFileMode();
    if (temporary == Temporary::Unnamed && OpenUnnamed(mode) == 0) return 0;
    return OpenNamed(mode);
}

int ReplacementFile::OpenInPlace(const std::string& name, int flags) {
    fd_ = ::open(name.c_str(), flags | O_CLOEXEC);
    if (fd_ < 0) return errno;
    inPlace_ = true;
    return 0;
}

int ReplacementFile::OpenDescriptorPath(const std::string& link) {
    // One of ours: a copy of it shares its offset and its O_APPEND with
    // every other writer, as the shell's own writes after the run do.
    if (const int own = OwnDescriptor(link); own >= 0) {
        fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) return errno;
        if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) {
            ::close(fd_);
            fd_ = -1;
            return EBADF;
        }
        inPlace_ = true;
        return 0;
    }
    // Another process's: opened anew, appending, so nothing there is lost.
    return OpenInPlace(link, O_WRONLY | O_APPEND | O_NOCTTY);
}

int ReplacementFile::OpenUnnamed(mode_t mode) {
    fd_ = ::open(DirectoryToOpen(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) return errno;
    // It can be linked in only through its name in /proc.
    struct stat info {};
    if (::stat(DescriptorPath(fd_).c_str(), &info) != 0 || ::fchmod(fd_, mode) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return error;
    }
    unnamed_ = true;
    return 0;
}

int ReplacementFile::OpenNamed(mode_t mode) {
    std::string pattern = TemporaryPatternFor(target_);
    {
        const EndingSignalsHeld held;
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) return errno;
        temporary_ = pattern;
        slot_ = Remember(temporary_);
    }
    if (::fchmod(fd_, mode) != 0) {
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

int ReplacementFile::LinkUnnamed() {
    const std::string from = DescriptorPath(fd_);
    // Where no file is yet, the complete text takes the name at once.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
    // A name cannot be linked over: the text gets one of its own beside the
    // old file, for the moment a rename takes, and a signal in that moment
    // still finds it. Only a name linked here is recorded: one that was
    // taken already is someone else's, never to be removed.
    const std::string pattern = TemporaryPatternFor(target_);
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = RandomName(pattern);
        const EndingSignalsHeld held;
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            slot_ = Remember(temporary_);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int ReplacementFile::Commit() {
    if (fd_ < 0) return EBADF;
    int error = 0;
    // The text is on the disk before its name is: a crash in between leaves
    // the old file, never an empty new one.
    if (!inPlace_ && ::fsync(fd_) != 0) error = errno;
    // An unnamed file is linked while it is still open: closed, it is gone.
    if (unnamed_ && error == 0) error = LinkUnnamed();
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (!temporary_.empty()) {
        // Until the rename a signal must still find the name; after it the
        // name is no longer ours.
        const EndingSignalsHeld held;
        if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
        if (error != 0) ::unlink(temporary_.c_str());
        Forget();
        temporary_.clear();
    }
    inPlace_ = false;
    unnamed_ = false;
    return error;
}

void ReplacementFile::Forget() {
    if (slot_ >= 0) slots[slot_].inUse = 0;
    slot_ = -1;
}

void ReplacementFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        const EndingSignalsHeld held;
        ::unlink(temporary_.c_str());
        Forget();
        temporary_.clear();
    }
    inPlace_ = false;
    unnamed_ = false;
}

}  // namespace korpel::program
