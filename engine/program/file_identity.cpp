#include "program/file_identity.h"

#include <sys/stat.h>

#include "program/replace_file.h"

namespace korpel::program {

namespace {

FileIdentity Of(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true, {}};
}

}  // namespace

FileIdentity IdentityOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? Of(info) : FileIdentity{};
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return Of(info);
    // Not there yet: where it would be made, with links followed as a
    // write follows them.
    std::string target;
    if (path.empty() || FollowLinks(path, target) != 0) return {};
    const std::size_t slash = target.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || ::stat(directory.c_str(), &info) != 0) return {};
    FileIdentity identity = Of(info);
    identity.newName = name;
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.newName == b.newName;
}

bool SameFile(const FileIdentity& identity, const std::string& path) { return SameFile(identity, IdentityOf(path)); }

bool SameFile(const FileIdentity& identity, int fd) { return SameFile(identity, IdentityOf(fd)); }

}  // namespace korpel::program
