#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korpel::test {

// A file system of a few hundred KiB of its own (tmpfs) at `path`, for what
// happens when a disk fills; mounting needs root, so check Mounted().
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::string path, const char* size = "size=256k") : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, size) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount(path_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Takes up whatever room is left, in a file called "filler".
    void Fill() const {
        std::ofstream filler(File("filler"), std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }

private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace korpel::test
