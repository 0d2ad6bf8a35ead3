#pragma once

#include <cstdint>
#include <string>

namespace korpel::program {

// Which file a name or a descriptor reaches, so that two spellings of one
// file (a link, another path, "./") are told to be one. An existing file is
// its device and inode; a name where no file is yet is the directory it
// would be made in (by device and inode) and its last part.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
    std::string newName;  // empty for an existing file
};

// The file open on `fd`; not known when it cannot be asked.
FileIdentity IdentityOf(int fd);
// The file `path` leads to, links followed; not known when neither it nor
// its directory can be reached.
FileIdentity IdentityOf(const std::string& path);

// Whether both are known and the same file.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// Whether writing to `path`, or to `fd`, would reach the file `identity`.
bool SameFile(const FileIdentity& identity, const std::string& path);
bool SameFile(const FileIdentity& identity, int fd);

}  // namespace korpel::program
