// P00 and its kin (S00, U00, R00, D00): one C64 file in a PC64 container,
// its type in the extension's first letter.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "images/disk_image.h"
#include "images/petscii_name.h"

namespace korpel::images {

namespace {

// Source: Peter Schepers' PC64 description (as in the VICE documentation
// of the emulator formats): $00-$07 "C64File" and a zero, $08-$17 the C64
// name padded with zeros, $18 zero, $19 REL record size, then the file as
// the drive holds it, load address first.
constexpr char kSignature[] = "C64File";  // with its terminating zero: 8 bytes
constexpr std::size_t kName = 0x08;
constexpr std::size_t kHeaderSize = 0x1A;

// The extension's letter and the type it stands for.
struct TypeLetter {
    char letter;
    FileType type;
};
constexpr TypeLetter kTypeLetters[] = {
    {'p', FileType::Prg}, {'s', FileType::Seq}, {'u', FileType::Usr}, {'r', FileType::Rel}, {'d', FileType::Del},
};
// The same letters, with the two digits that tell files of one name apart.
constexpr const char* kPatterns = "*.p[0-9][0-9];*.s[0-9][0-9];*.u[0-9][0-9];*.r[0-9][0-9];*.d[0-9][0-9]";

bool Recognises(ImageBytes image) {
    return image.size() >= kHeaderSize && std::memcmp(image.data(), kSignature, sizeof kSignature) == 0;
}

FileType TypeFromName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= fileName.size()) return FileType::Prg;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(fileName[dot + 1])));
    for (const TypeLetter& t : kTypeLetters)
        if (t.letter == letter) return t.type;
    return FileType::Prg;
}

bool ReadDirectory(ImageBytes image, std::string_view fileName, ImageDirectory& directory, std::string&) {
    directory.format = "P00";
    DirectoryEntry entry;
    const auto name = image.subspan(kName, 16);
    SetEntryName(entry, name, static_cast<std::size_t>(std::find(name.begin(), name.end(), 0x00) - name.begin()));
    entry.type = TypeFromName(fileName);
    entry.first = static_cast<std::uint32_t>(kHeaderSize);
    entry.second = static_cast<std::uint32_t>(image.size() - kHeaderSize);
    entry.blocks = static_cast<int>((entry.second + 253) / 254);
    directory.entries.push_back(entry);
    return true;
}

bool ReadFile(ImageBytes image, const DirectoryEntry& entry, FileContents& file, std::string& error) {
    if (entry.first > image.size() || entry.second > image.size() - entry.first) {
        error = "its data lies past the end of the file";
        return false;
    }
    file.bytes.assign(image.begin() + static_cast<std::ptrdiff_t>(entry.first),
                      image.begin() + static_cast<std::ptrdiff_t>(entry.first + entry.second));
    return true;
}

}  // namespace

extern const ImageFormat kP00Format{"P00", {}, kPatterns, Recognises, ReadDirectory, ReadFile, true};

}  // namespace korpel::images
