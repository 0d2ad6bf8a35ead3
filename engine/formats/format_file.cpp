#include "formats/format_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "program/program_image.h"
#include "text/address_text.h"
#include "text/names.h"

namespace korpel::formats {

extern const FormatReader kSidReader;
extern const FormatReader kCartridgeReader;
extern const FormatReader kSnapshotReader;

namespace {

// Adding a format: its module and one line here.
const std::array<const FormatReader*, 3> kReaders = {
    &kSidReader,
    &kCartridgeReader,
    &kSnapshotReader,
};

const FormatReader* ReaderOf(FormatKind kind) {
    for (const FormatReader* reader : kReaders)
        if (reader->kind == kind) return reader;
    return nullptr;
}

}  // namespace

std::span<const FormatReader* const> FormatReaders() { return kReaders; }

FormatKind FormatOfName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = text::Lower(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (const FormatReader* reader : kReaders) {
        const std::string_view ext = reader->extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return reader->kind;
    }
    return FormatKind::None;
}

std::string FormatFilePatterns() {
    std::string all;
    for (const FormatReader* reader : kReaders) all += (all.empty() ? "*" : ";*") + std::string(reader->extension);
    return all;
}

std::optional<FormatArgument> SplitFormatArgument(const std::string& argument) {
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0) {
        if (FormatOfName(argument) != FormatKind::None) return FormatArgument{argument, std::nullopt};
        return std::nullopt;
    }
    const std::size_t colon = argument.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string path = argument.substr(0, colon), number = argument.substr(colon + 1);
    if (FormatOfName(path) != FormatKind::Cartridge || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (number.empty() || number.size() > 5 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return FormatArgument{path, static_cast<unsigned>(std::stoul(number))};
}

std::optional<OpenedFormat> ReadFormat(program::WholeFile file, program::Notice& failure) {
    OpenedFormat opened;
    opened.kind = FormatOfName(file.path);
    opened.reader = ReaderOf(opened.kind);
    if (!opened.reader) {
        failure = FormatRefusal(file.path, "its name ends in none of " + FormatFilePatterns());
        return std::nullopt;
    }
    opened.file = std::move(file);
    if (!opened.reader->Read(opened, failure)) return std::nullopt;
    return opened;
}

std::optional<OpenedFormat> OpenFormatFile(const std::string& path, program::Notice& failure) {
    const FormatReader* reader = ReaderOf(FormatOfName(path));
    if (!reader) {
        failure = FormatRefusal(path, "its name ends in none of " + FormatFilePatterns());
        return std::nullopt;
    }
    std::optional<program::WholeFile> file = program::ReadWholeFile(path, kLargestFormatFile, TooLargeFor(reader->what), failure);
    if (!file) return std::nullopt;
    return ReadFormat(std::move(*file), failure);
}

std::vector<std::string> FormatDirectoryLines(const OpenedFormat& opened) {
    return opened.reader ? opened.reader->DirectoryLines(opened) : std::vector<std::string>{};
}

std::string FormatLabel(const OpenedFormat& opened, std::optional<unsigned> bank) {
    const Cartridge* cartridge = opened.AsCartridge();
    if (!cartridge) return opened.file.path;
    const unsigned chosen = bank ? *bank : cartridge->Banks().front();
    return opened.file.path + ":" + std::to_string(chosen);
}

bool LoadFormatProgram(program::ProgramImage& image, const OpenedFormat& opened, std::optional<unsigned> bank,
                       program::Notice& failure) {
    FormatCode code;
    if (!opened.reader) {
        failure = FormatRefusal(opened.file.path, "it was not read");
        return false;
    }
    if (!opened.reader->Code(opened, bank, code, failure)) return false;
    image.FileName = FormatLabel(opened, bank);
    image.FileSize = static_cast<std::int64_t>(opened.file.bytes.size());
    image.LoadAddress = static_cast<std::int32_t>(code.address);
    image.Body = std::move(code.body);
    image.Facts = std::move(code.facts);
    image.Source = opened.file.Identity();
    return true;
}

bool LoadRawBinary(program::ProgramImage& image, const std::string& path, unsigned address, program::Notice& failure) {
    std::optional<program::WholeFile> file = program::ReadWholeFile(path, kLargestFormatFile, TooLargeFor("raw binary"), failure);
    if (!file) return false;
    image.FileName = path + "@" + text::FormatAddress(address);
    image.FileSize = static_cast<std::int64_t>(file->bytes.size());
    image.LoadAddress = static_cast<std::int32_t>(address & 0xFFFF);
    image.Body = std::move(file->bytes);
    image.Facts = {};
    image.Source = file->Identity();
    return true;
}

}  // namespace korpel::formats
