#pragma once

#include <sys/types.h>

#include <csignal>

#include <string>
#include <string_view>

namespace korpel::program {

// A file written beside the one it replaces and put in its place once
// complete, so a failure at any point leaves the old file whole and nothing
// else behind. Where the file system allows, the text grows in a file with
// no name at all (O_TMPFILE), linked in only when complete, so a process
// ended by anything, SIGKILL included, leaves no trace; elsewhere under a
// temporary name that a signal handler can remove (RemoveTemporariesNow).
// The new file gets the old one's mode, or a new file's (0666 less the
// umask). A name that is a symbolic link stays a link: the file it leads to
// is the one replaced, and a link that leads nowhere yet has that file
// created. A device or FIFO is written in place, since renaming over it
// would take its name away, and so is an open descriptor named by its path
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N): it is written through, shared
// with whoever else writes there (a log opened for appending keeps its
// contents and what is written after), whatever it leads to.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();  // abandons whatever was not committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // How the text grows until it is complete: unnamed where the file
    // system allows (falling back to a name), or always under a name.
    enum class Temporary { Unnamed, Named };

    // Starts the file that is to replace `path`. Returns 0 or the errno of
    // the failure; then nothing has been created.
    int Open(const std::string& path, Temporary temporary = Temporary::Unnamed);

    // Where the text goes, open for writing, while the file is open.
    int Descriptor() const { return fd_; }
    bool InPlace() const { return inPlace_; }
    // The temporary name, empty when written in place or unnamed.
    const std::string& TemporaryName() const { return temporary_; }
    // Whether the text grows in a file with no name.
    bool Unnamed() const { return unnamed_; }

    // Writes all of `bytes`; 0 or the errno of the failure.
    int Write(std::string_view bytes);

    // Finishes: the text reaches the disk and takes the old file's place.
    // Returns 0 or the errno of the failure; then the old file is untouched
    // and the temporary one gone.
    int Commit();

    // Throws the text away; the old file stays as it was.
    void Abandon();

private:
    int OpenInPlace(const std::string& name, int flags);
    int OpenDescriptorPath(const std::string& link);
    int OpenUnnamed(mode_t mode);
    int OpenNamed(mode_t mode);
    int LinkUnnamed();
    void Forget();

    int fd_ = -1;
    int slot_ = -1;  // in the table of temporaries in flight, or -1
    bool inPlace_ = false;
    bool unnamed_ = false;
    std::string target_;     // the file replaced, links followed
    std::string temporary_;  // where the text grows
};

// Unlinks every temporary file of a ReplacementFile not yet committed or
// abandoned. Safe to call from a signal handler, which is what it is for: a
// process ended by a signal leaves none of them behind.
void RemoveTemporariesNow() noexcept;

// The signals whose default is to end the process and that a handler can
// catch: those a run cleans up on, and those held back while a temporary
// name is made or removed, so that none falls between the file and its
// record.
inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE,
                                         SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};

// The name of the file that writing to `path` reaches: symbolic links
// followed, however many and wherever they lead, up to a name that is no
// link (it need not exist), or up to a link the kernel keeps for an open
// file (/proc/PID/fd/N, where /dev/stdout and /dev/fd/N lead), which names
// the open file rather than a path. Fails with ELOOP for a link that leads
// back to itself; returns 0 or the errno.
int FollowLinks(const std::string& path, std::string& target);

// Whether `name` is a link the kernel keeps for an open file (a symbolic
// link in /proc), which is written through, never replaced.
bool IsDescriptorLink(const std::string& name);

// The temporary name's pattern for `target` (ending in XXXXXX, for mkstemp):
// in the same directory, so the rename stays on one file system, and cut
// short where the target's name is so long that the suffix would take it
// past what the directory allows.
std::string TemporaryPatternFor(const std::string& target);

}  // namespace korpel::program
