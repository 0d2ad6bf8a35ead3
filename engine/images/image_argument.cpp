#include "images/image_argument.h"

#include <sys/stat.h>

#include "text/address_text.h"
#include "formats/format_file.h"
#include "images/disk_image.h"

namespace korpel::images {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<ImageArgument> SplitImageArgument(const std::string& argument) {
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0) {
        if (IsImageFileName(argument)) return ImageArgument{argument, std::nullopt};
        return std::nullopt;
    }
    for (std::size_t colon = argument.find(':'); colon != std::string::npos; colon = argument.find(':', colon + 1)) {
        const std::string image = argument.substr(0, colon);
        if (!IsImageFileName(image) || !IsRegularFile(image)) continue;
        const std::string name = argument.substr(colon + 1);
        return ImageArgument{image, name.empty() ? std::nullopt : std::optional<std::string>(name)};
    }
    return std::nullopt;
}

namespace {

// A meaning, every field given.
NameMeaning Meaning(NameMeaning::Kind kind, const std::string& path, std::optional<std::string> name = std::nullopt,
                    std::optional<unsigned> bank = std::nullopt, std::optional<unsigned> address = std::nullopt) {
    NameMeaning meaning;
    meaning.kind = kind;
    meaning.path = path;
    meaning.name = std::move(name);
    meaning.bank = bank;
    meaning.address = address;
    return meaning;
}

// "FILE@$ADDR" for a FILE that exists, where the whole name does not: a raw
// binary, as File > Open Raw Binary... and --also name one.
std::optional<NameMeaning> RawArgument(const std::string& given) {
    const std::size_t at = given.rfind('@');
    struct stat info {};
    if (at == std::string::npos || ::stat(given.c_str(), &info) == 0) return std::nullopt;
    const std::string path = given.substr(0, at);
    std::string why;
    const std::optional<std::uint16_t> address = text::ParseAddress(given.substr(at + 1), why);
    if (!address || !IsRegularFile(path)) return std::nullopt;
    return Meaning(NameMeaning::Kind::RawBinary, path, std::nullopt, std::nullopt, *address);
}



}  // namespace

NameMeaning MeaningOfName(const std::string& given, NameSource source, const std::optional<std::string>& imageFile,
                          std::optional<unsigned> bank, std::optional<unsigned> loadAddress) {
    using Kind = NameMeaning::Kind;
    using formats::FormatKind;
    const FormatKind format = formats::FormatOfName(given);
    switch (source) {
    case NameSource::Chosen:
        if (IsImageFileName(given)) return Meaning(Kind::ImageDirectory, given);
        if (format == FormatKind::Cartridge) return Meaning(Kind::CartridgeBanks, given);
        if (format != FormatKind::None) return Meaning(Kind::Format, given);
        break;
    case NameSource::StartUp:
        if (std::optional<formats::FormatArgument> named = formats::SplitFormatArgument(given))
            return Meaning(Kind::Format, named->path, std::nullopt, named->bank);
        if (std::optional<ImageArgument> named = SplitImageArgument(given))
            return Meaning(Kind::ImageFile, named->image, named->name);
        if (std::optional<NameMeaning> raw = RawArgument(given)) return *raw;
        break;
    case NameSource::CommandLine:
        if (loadAddress) {
            return Meaning(Kind::RawBinary, given, std::nullopt, std::nullopt, loadAddress);
        }
        if (format != FormatKind::None && !imageFile) return Meaning(Kind::Format, given, std::nullopt, bank);
        if (imageFile || IsImageFileName(given)) return Meaning(Kind::ImageFile, given, imageFile);
        break;
    }
    return Meaning(Kind::ProgramFile, given);
}

}  // namespace korpel::images
