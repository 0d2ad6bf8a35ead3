#include "images/image_file.h"

#include <cstring>

#include "images/petscii_name.h"
#include "program/program_image.h"
#include "program/whole_file.h"

namespace korpel::images {

namespace {

constexpr const char* kFileError = "File Error";
constexpr const char* kWarning = "Image Warning";
// Far above any disk or tape image; a larger file is something else.
constexpr std::int64_t kLargestImage = 16 * 1024 * 1024;

program::Notice TooLargeForAnImage(const std::string& path, const std::string& size) {
    return {"Unknown Image!", kFileError,
            path + ": it holds " + size + " bytes, far more than any disk or tape image"};
}

std::string Quoted(const DirectoryEntry& entry) { return "\"" + entry.readable + "\""; }

}  // namespace

std::optional<OpenedImage> OpenImage(const std::string& path, program::Notice& failure) {
    std::optional<program::WholeFile> file = program::ReadWholeFile(path, kLargestImage, TooLargeForAnImage, failure);
    if (!file) return std::nullopt;
    OpenedImage image;
    image.path = path;
    image.bytes = std::move(file->bytes);
    image.device = file->device;
    image.inode = file->inode;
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

std::vector<program::Notice> DirectoryWarnings(const OpenedImage& image) {
    std::vector<program::Notice> notices;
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

program::Notice NoSuchEntry(const OpenedImage& image, const std::string* pattern) {
    return {"File Not Found!", kFileError,
            image.path + ": " +
                (pattern ? "no file in its directory is named \"" + *pattern + "\"" : std::string("it holds no PRG file"))};
}

std::string EntryLabel(const OpenedImage& image, const DirectoryEntry& entry) {
    return image.path + ":" + entry.readable;
}

bool LoadImageEntry(program::ProgramImage& program, const OpenedImage& image, const DirectoryEntry& entry,
                    const program::ShowNotice& show, const program::ShowNotice& warn) {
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
    if (!program::LoadProgramBytes(program, EntryLabel(image, entry), std::move(file.bytes), show)) return false;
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
