#include "project/project_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace korpel::project {

namespace {

// Lines of at most 1,000 characters, one statement each: no project or
// label file comes near this.
constexpr off_t kLargestFile = 64 * 1024 * 1024;

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    if (info.st_size > kLargestFile) {
        error = path + ": the file is too large (more than 64 MiB)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    // Read in one piece of the size the file had, then to its end.
    text.assign(static_cast<std::size_t>(info.st_size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.bad() && in) {
        std::ostringstream rest;
        rest << in.rdbuf();
        text += std::move(rest).str();
    }
    if (in.bad()) {
        error = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

std::optional<Project> LoadProjectFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return std::nullopt;
    return ParseProject(text, path, error);
}

}  // namespace korpel::project
