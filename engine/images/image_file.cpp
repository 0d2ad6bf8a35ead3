#include "images/image_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "images/petscii_name.h"
#include "program/program_image.h"

namespace korpel::images {

namespace {

constexpr const char* kFileError = "File Error";
constexpr const char* kWarning = "Image Warning";
// Far above any disk or tape image; a larger file is something else.
constexpr std::int64_t kLargestImage = 16 * 1024 * 1024;

Notice OpenFailure(const std::string& path, const std::string& reason) {
    return {"Failed to Open!", kFileError, path + ": " + reason};
}

Notice TooLargeForAnImage(const std::string& path, const std::string& size) {
    return {"Unknown Image!", kFileError,
            path + ": it holds " + size + " bytes, far more than any disk or tape image"};
}

// The image on standard input, named "-": a regular file from where it
// stands, or a pipe (or socket) read to its end.
bool ReadStandardInput(std::vector<std::uint8_t>& bytes, struct stat& info, Notice& failure) {
    const std::string name = "-";
    if (::fstat(STDIN_FILENO, &info) != 0) {
        failure = OpenFailure(name, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode)) {
        failure = OpenFailure(name, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file or a pipe");
        return false;
    }
    constexpr std::size_t kBlock = 64 * 1024;
    bytes.clear();
    for (;;) {
        const std::size_t done = bytes.size();
        if (done > static_cast<std::size_t>(kLargestImage)) {
            failure = TooLargeForAnImage(name, "more than " + std::to_string(kLargestImage));
            return false;
        }
        bytes.resize(done + kBlock);
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + done, kBlock);
        bytes.resize(done + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Whoever made the pipe left it non-blocking; wait for the writer.
            pollfd wait{STDIN_FILENO, POLLIN, 0};
            if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
        }
        failure = {"Failed to Read!", kFileError, name + ": " + std::strerror(errno)};
        return false;
    }
}

// Reads the whole regular file at `path`, refusing anything else; "-" is
// standard input.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, struct stat& info, Notice& failure) {
    if (path == "-") return ReadStandardInput(bytes, info, failure);
    if (path.empty()) {
        failure = OpenFailure("(no file name)", "no file was named");
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = OpenFailure(path, std::strerror(errno));
        return false;
    }
    bool ok = false;
    if (::fstat(fd, &info) != 0) {
        failure = OpenFailure(path, std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        failure = OpenFailure(path, S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file");
    } else if (info.st_size > kLargestImage) {
        failure = TooLargeForAnImage(path, std::to_string(info.st_size));
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        ok = true;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure = {"Failed to Read!", kFileError,
                           path + ": " + (n < 0 ? std::string(std::strerror(errno))
                                                : "the file ended early; it changed while being read")};
                ok = false;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

std::string Quoted(const DirectoryEntry& entry) { return "\"" + entry.readable + "\""; }

}  // namespace

std::optional<OpenedImage> OpenImage(const std::string& path, Notice& failure) {
    OpenedImage image;
    image.path = path;
    struct stat info {};
    if (!ReadWholeFile(path, image.bytes, info, failure)) return std::nullopt;
    image.device = static_cast<std::uint64_t>(info.st_dev);
    image.inode = static_cast<std::uint64_t>(info.st_ino);
    image.format = FindImageFormat(image.bytes);
    if (!image.format) {
        failure = {"Unknown Image!", kFileError,
                   path + ": its " + std::to_string(image.bytes.size()) +
                       " bytes fit no disk or tape image: " + KnownImageSizes()};
        return std::nullopt;
    }
    std::string error;
    if (!image.format->ReadDirectory(image.bytes, path, image.directory, error)) {
        failure = {"Damaged Image!", kFileError, path + ": " + error};
        return std::nullopt;
    }
    return image;
}

std::vector<Notice> DirectoryWarnings(const OpenedImage& image) {
    std::vector<Notice> notices;
    for (const std::string& warning : image.directory.warnings)
        notices.push_back({"Directory Cut Short!", kWarning, image.path + ": " + warning});
    return notices;
}

const DirectoryEntry* FindEntry(const ImageDirectory& directory, std::string_view pattern) {
    for (const DirectoryEntry& entry : directory.entries)
        if (NameMatches(pattern, entry)) return &entry;
    return nullptr;
}

const DirectoryEntry* FirstProgram(const ImageDirectory& directory) {
    for (const DirectoryEntry& entry : directory.entries)
        if (entry.type == FileType::Prg) return &entry;
    return nullptr;
}

const DirectoryEntry* SoleFile(const OpenedImage& image) {
    if (!image.format || !image.format->holdsOneFile || image.directory.entries.size() != 1) return nullptr;
    return &image.directory.entries.front();
}

const DirectoryEntry* DefaultEntry(const OpenedImage& image) {
    const DirectoryEntry* sole = SoleFile(image);
    return sole ? sole : FirstProgram(image.directory);
}

Notice NoSuchEntry(const OpenedImage& image, const std::string* pattern) {
    return {"File Not Found!", kFileError,
            image.path + ": " +
                (pattern ? "no file in its directory is named \"" + *pattern + "\"" : std::string("it holds no PRG file"))};
}

std::string EntryLabel(const OpenedImage& image, const DirectoryEntry& entry) {
    return image.path + ":" + entry.readable;
}

bool LoadImageEntry(ProgramImage& program, const OpenedImage& image, const DirectoryEntry& entry,
                    const ShowNotice& show, const ShowNotice& warn) {
    FileContents file;
    std::string error;
    if (!image.format->ReadFile(image.bytes, entry, file, error)) {
        if (show) show({"Damaged Image!", kFileError, image.path + ": " + Quoted(entry) + ": " + error});
        return false;
    }
    if (!file.warning.empty() && warn)
        warn({"File Cut Short!", kWarning,
              image.path + ": " + Quoted(entry) + ": " + file.warning + " (" + std::to_string(file.bytes.size()) +
                  " bytes)"});
    if (!LoadProgramBytes(program, EntryLabel(image, entry), std::move(file.bytes), show)) return false;
    program.Source = {image.device, image.inode, true, {}};
    return true;
}

std::string HeaderLine(const ImageDirectory& directory) {
    std::vector<std::uint8_t> name = directory.name;
    name.resize(std::max<std::size_t>(name.size(), 16), 0x20);
    for (auto& c : name)
        if (c == 0xA0) c = 0x20;
    std::string line = "0 \"" + ReadableName(name) + "\"";
    if (!directory.id.empty()) line += " " + directory.id;
    return line;
}

std::string EntryLine(const DirectoryEntry& entry) {
    // DOS pads the block count to four places, puts the name in quotes and
    // shows what follows the name's first pad byte behind the closing
    // quote; '*' marks a file not closed, '<' a locked one.
    std::string line = std::to_string(entry.blocks);
    line += std::string(line.size() < 4 ? 5 - line.size() : 1, ' ');
    std::vector<std::uint8_t> rest;
    const auto end = static_cast<std::size_t>(entry.nameLength);
    if (end < entry.name.size() && entry.name[end] == 0xA0)
        for (std::size_t i = end + 1; i < entry.name.size(); ++i)
            rest.push_back(entry.name[i] == 0xA0 ? 0x20 : entry.name[i]);
    std::string name = "\"" + entry.readable + "\"" + ReadableName(rest);
    const std::size_t width = 18;
    if (name.size() < width) name += std::string(width - name.size(), ' ');
    line += name;
    line += entry.closed ? ' ' : '*';
    line += FileTypeName(entry.type);
    if (entry.locked) line += '<';
    return line;
}

std::optional<std::string> BlocksFreeLine(const ImageDirectory& directory) {
    if (!directory.blocksFree) return std::nullopt;
    return std::to_string(*directory.blocksFree) + " BLOCKS FREE.";
}

std::vector<std::string> DirectoryLines(const ImageDirectory& directory) {
    std::vector<std::string> lines{HeaderLine(directory)};
    for (const DirectoryEntry& entry : directory.entries) lines.push_back(EntryLine(entry));
    if (auto free = BlocksFreeLine(directory)) lines.push_back(*free);
    return lines;
}

}  // namespace korpel::images
