#include "formats/format_file.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

#include "program/program_image.h"
#include "text/address_text.h"

namespace korpel::formats {

namespace {

struct FormatName {
    FormatKind kind;
    const char* extension;  // lower case, with the dot
    const char* what;       // as messages name it
};
constexpr FormatName kFormats[] = {
    {FormatKind::Sid, ".sid", "SID tune"},
    {FormatKind::Cartridge, ".crt", "cartridge image"},
    {FormatKind::Snapshot, ".vsf", "emulator snapshot"},
};

const FormatName* NameOf(FormatKind kind) {
    for (const FormatName& f : kFormats)
        if (f.kind == kind) return &f;
    return nullptr;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FormatKind FormatOfName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const FormatName& f : kFormats) {
        const std::string_view ext = f.extension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) return f.kind;
    }
    return FormatKind::None;
}

std::string FormatFilePatterns() {
    std::string all;
    for (const FormatName& f : kFormats) all += (all.empty() ? "*" : ";*") + std::string(f.extension);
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
    if (FormatOfName(path) != FormatKind::Cartridge || !IsRegularFile(path)) return std::nullopt;
    if (number.empty() || number.size() > 5 ||
        !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return FormatArgument{path, static_cast<unsigned>(std::stoul(number))};
}

std::optional<OpenedFormat> OpenFormatFile(const std::string& path, Notice& failure) {
    const FormatKind kind = FormatOfName(path);
    const FormatName* name = NameOf(kind);
    if (!name) {
        failure = FormatRefusal(path, "its name ends in none of " + FormatFilePatterns());
        return std::nullopt;
    }
    std::optional<WholeFile> file = ReadWholeFile(path, kLargestFormatFile, TooLargeFor(name->what), failure);
    if (!file) return std::nullopt;
    OpenedFormat opened;
    opened.kind = kind;
    opened.file = std::move(*file);
    const std::vector<std::uint8_t>& bytes = opened.file.bytes;
    switch (kind) {
        case FormatKind::Sid:
            opened.sid = ReadSid(path, bytes, failure, opened.warnings);
            if (!opened.sid) return std::nullopt;
            break;
        case FormatKind::Cartridge:
            opened.cartridge = ReadCartridge(path, bytes, failure, opened.warnings);
            if (!opened.cartridge) return std::nullopt;
            break;
        case FormatKind::Snapshot:
            opened.snapshot = ReadSnapshot(path, bytes, failure, opened.warnings);
            if (!opened.snapshot) return std::nullopt;
            break;
        case FormatKind::None:
            break;
    }
    return opened;
}

std::vector<std::string> FormatDirectoryLines(const OpenedFormat& opened) {
    if (opened.sid) return SidHeaderLines(*opened.sid);
    if (opened.cartridge) return CartridgeDirectoryLines(*opened.cartridge);
    if (opened.snapshot) return SnapshotLines(*opened.snapshot);
    return {};
}

std::string FormatLabel(const OpenedFormat& opened, std::optional<unsigned> bank) {
    if (!opened.cartridge) return opened.file.path;
    const unsigned chosen = bank ? *bank : opened.cartridge->Banks().front();
    return opened.file.path + ":" + std::to_string(chosen);
}

bool LoadFormatProgram(ProgramImage& image, const OpenedFormat& opened, std::optional<unsigned> bank,
                       Notice& failure) {
    std::vector<std::uint8_t> body;
    unsigned address = 0;
    FileFacts facts;
    if (opened.sid) {
        body = opened.sid->data;
        address = opened.sid->loadAddress;
        facts = SidFacts(*opened.sid);
    } else if (opened.cartridge) {
        const unsigned chosen = bank ? *bank : opened.cartridge->Banks().front();
        std::optional<BankMemory> memory =
            CartridgeBank(opened.file.path, *opened.cartridge, opened.file.bytes, chosen, failure);
        if (!memory) return false;
        body = std::move(memory->body);
        address = memory->loadAddress;
        facts = std::move(memory->facts);
    } else if (opened.snapshot) {
        // Checked by the reader to lie inside the file.
        const auto ram = std::span<const std::uint8_t>(opened.file.bytes).subspan(opened.snapshot->ramOffset, 0x10000);
        body.assign(ram.begin(), ram.end());
        facts = SnapshotFacts(*opened.snapshot);
    } else {
        failure = FormatRefusal(opened.file.path, "it was not read");
        return false;
    }
    image.FileName = FormatLabel(opened, bank);
    image.FileSize = static_cast<std::int64_t>(opened.file.bytes.size());
    image.LoadAddress = static_cast<std::int32_t>(address);
    image.Body = std::move(body);
    image.Facts = std::move(facts);
    image.Source = {opened.file.device, opened.file.inode, true, {}};
    return true;
}

bool LoadRawBinary(ProgramImage& image, const std::string& path, unsigned address, Notice& failure) {
    std::optional<WholeFile> file = ReadWholeFile(path, kLargestFormatFile, TooLargeFor("raw binary"), failure);
    if (!file) return false;
    image.FileName = path + "@" + text::FormatAddress(address);
    image.FileSize = static_cast<std::int64_t>(file->bytes.size());
    image.LoadAddress = static_cast<std::int32_t>(address & 0xFFFF);
    image.Body = std::move(file->bytes);
    image.Facts = {};
    image.Source = {file->device, file->inode, true, {}};
    return true;
}

}  // namespace korpel::formats
