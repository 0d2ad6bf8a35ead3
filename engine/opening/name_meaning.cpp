#include "opening/name_meaning.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "formats/format_file.h"
#include "images/disk_image.h"
#include "images/image_argument.h"
#include "text/address_text.h"
#include "text/names.h"

namespace korpel::opening {

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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
    if (at == std::string::npos || Exists(given)) return std::nullopt;
    const std::string path = given.substr(0, at);
    std::string why;
    const std::optional<std::uint16_t> address = text::ParseAddress(given.substr(at + 1), why);
    if (!address || !IsRegularFile(path)) return std::nullopt;
    return Meaning(NameMeaning::Kind::RawBinary, path, std::nullopt, std::nullopt, *address);
}

}  // namespace

std::string FormatName(const NameMeaning& meaning) {
    using Kind = NameMeaning::Kind;
    switch (meaning.kind) {
        case Kind::ProgramFile:
        case Kind::StandardInput: return "prg";
        case Kind::RawBinary: return "raw";
        case Kind::Project: return "project";
        case Kind::Format:
        case Kind::CartridgeBanks:
        case Kind::ImageFile:
        case Kind::ImageDirectory: break;
    }
    const std::size_t slash = meaning.path.find_last_of('/');
    const std::size_t dot = meaning.path.find_last_of('.');
    const bool known = images::IsImageFileName(meaning.path) || formats::FormatOfName(meaning.path) != formats::FormatKind::None;
    if (!known || dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "image";
    return text::Lower(meaning.path.substr(dot + 1));
}

bool IsProjectFileName(const std::string& path) {
    return path.size() > 7 && path.compare(path.size() - 7, 7, ".korpel") == 0;
}

NameMeaning MeaningOfName(const std::string& given, NameSource source, const GivenChoices& choices) {
    using Kind = NameMeaning::Kind;
    using formats::FormatKind;
    const FormatKind format = formats::FormatOfName(given);
    switch (source) {
    case NameSource::Chosen:
        if (IsProjectFileName(given)) return Meaning(Kind::Project, given);
        if (images::IsImageFileName(given)) return Meaning(Kind::ImageDirectory, given);
        if (format == FormatKind::Cartridge) return Meaning(Kind::CartridgeBanks, given);
        if (format != FormatKind::None) return Meaning(Kind::Format, given);
        break;
    case NameSource::ChosenRaw:
        return Meaning(Kind::RawBinary, given);
    case NameSource::StartUp:
        if (IsProjectFileName(given)) return Meaning(Kind::Project, given);
        [[fallthrough]];
    case NameSource::Also:
        if (std::optional<formats::FormatArgument> named = formats::SplitFormatArgument(given))
            return Meaning(Kind::Format, named->path, std::nullopt, named->bank);
        if (std::optional<images::ImageArgument> named = images::SplitImageArgument(given))
            return Meaning(Kind::ImageFile, named->image, named->name);
        if (std::optional<NameMeaning> raw = RawArgument(given)) return *raw;
        break;
    case NameSource::CommandLine:
        if (choices.loadAddress) return Meaning(Kind::RawBinary, given);
        if (format != FormatKind::None && !choices.file) return Meaning(Kind::CartridgeBanks, given);
        if (choices.file || images::IsImageFileName(given)) return Meaning(Kind::ImageDirectory, given);
        if (given == "-") return Meaning(Kind::StandardInput, given);
        break;
    }
    return Meaning(Kind::ProgramFile, given);
}

ChoiceMisfit CheckGivenChoices(const std::string& given, const GivenChoices& choices) {
    const formats::FormatKind kind = formats::FormatOfName(given);
    if (choices.bank && kind != formats::FormatKind::Cartridge) return ChoiceMisfit::BankOfNoCartridge;
    if (kind != formats::FormatKind::None && choices.file) return ChoiceMisfit::FileOfAFormat;
    return ChoiceMisfit::None;
}

}  // namespace korpel::opening
