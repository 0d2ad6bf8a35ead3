#pragma once

#include <string>
#include <string_view>

namespace korpel::program {

// A file written under a temporary name beside the one it replaces and
// renamed over it once complete, so a failure at any point leaves the old
// file whole and no temporary behind. The new file gets the old one's mode,
// or a new file's (0666 less the umask). A name that is a symbolic link
// stays a link: the file it leads to is the one replaced, and a link that
// leads nowhere yet has that file created. A device or FIFO is written in
// place, since renaming over it would take its name away.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();  // abandons whatever was not committed
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Starts the file that is to replace `path`. Returns 0 or the errno of
    // the failure; then nothing has been created.
    int Open(const std::string& path);

    // Where the text goes, open for writing, while the file is open.
    int Descriptor() const { return fd_; }
    bool InPlace() const { return inPlace_; }
    // The temporary name, empty when written in place.
    const std::string& TemporaryName() const { return temporary_; }

    // Writes all of `bytes`; 0 or the errno of the failure.
    int Write(std::string_view bytes);

    // Finishes: the text reaches the disk and takes the old file's place.
    // Returns 0 or the errno of the failure; then the old file is untouched
    // and the temporary one gone.
    int Commit();

    // Throws the text away; the old file stays as it was.
    void Abandon();

private:
    void Forget();

    int fd_ = -1;
    int slot_ = -1;  // in the table of temporaries in flight, or -1
    bool inPlace_ = false;
    std::string target_;     // the file replaced, links followed
    std::string temporary_;  // where the text grows
};

// Unlinks every temporary file of a ReplacementFile not yet committed or
// abandoned. Safe to call from a signal handler, which is what it is for: a
// process ended by a signal leaves none of them behind.
void RemoveTemporariesNow() noexcept;

// The name of the file that writing to `path` reaches: symbolic links
// followed, however many and wherever they lead, up to a name that is no
// link (it need not exist). Fails with ELOOP for a link that leads back to
// itself; returns 0 or the errno.
int FollowLinks(const std::string& path, std::string& target);

// The temporary name's pattern for `target` (ending in XXXXXX, for mkstemp):
// in the same directory, so the rename stays on one file system, and cut
// short where the target's name is so long that the suffix would take it
// past what the directory allows.
std::string TemporaryPatternFor(const std::string& target);

}  // namespace korpel::program
