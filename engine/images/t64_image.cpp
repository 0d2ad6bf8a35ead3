// T64: a tape container, a directory of files with their C64 addresses and
// where their bytes lie in the container.
#include <algorithm>
#include <cstring>

#include "images/disk_image.h"
#include "images/petscii_name.h"
#include "text/hex_text.h"

namespace korpel::images {

namespace {

// Source: VICE manual, "The emulator file formats", T64 section, and Peter
// Schepers' T64 description. The 64-byte tape record: a signature ("C64 tape
// image file", "C64S tape file", ...), $20 version, $22 directory entries,
// $24 used entries, $28-$3F tape name. Then 32 bytes per entry: $00 entry
// type (0 free, 1 normal tape file, 2 file with header), $01 C64 file type,
// $02 start address, $04 end address, $08 offset of the data (4 bytes),
// $10-$1F file name. Many containers carry a wrong end address, so a
// length that does not fit before the next file is taken from the offsets.
constexpr std::size_t kRecordSize = 64;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntries = 0x22;
constexpr std::size_t kUsedEntries = 0x24;
constexpr std::size_t kTapeName = 0x28;
constexpr std::size_t kTapeNameSize = 24;
constexpr std::size_t kEntryType = 0x00;
constexpr std::size_t kFileType = 0x01;
constexpr std::size_t kStart = 0x02;
constexpr std::size_t kEnd = 0x04;
constexpr std::size_t kOffset = 0x08;
constexpr std::size_t kName = 0x10;

unsigned Word(ImageBytes bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }
std::uint32_t Long(ImageBytes bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Names are padded with spaces, sometimes with $A0 or zeros.
std::size_t TrimmedLength(std::span<const std::uint8_t> name) {
    std::size_t length = name.size();
    while (length > 0 && (name[length - 1] == 0x20 || name[length - 1] == 0xA0 || name[length - 1] == 0x00)) --length;
    return length;
}

bool Recognises(ImageBytes image) {
    return image.size() >= kRecordSize && std::memcmp(image.data(), "C64", 3) == 0 &&
           (image[3] == ' ' || image[3] == 'S');
}

// A tape file's type byte holds the DOS type in some containers and 1 or
// other values in others; whatever is no DOS type is a program.
FileType TypeOf(std::uint8_t code) {
    if (code >= 0x81 && code <= 0x84) return static_cast<FileType>(code & 0x0F);
    return FileType::Prg;
}

std::string Hex(unsigned address) { return text::Hex(address, 4); }

int BlocksOf(std::size_t bytes) { return static_cast<int>((bytes + 253) / 254); }

struct RawEntry {
    std::size_t slot;
    std::uint32_t offset;
};

// Where the tape record and the directory up to `slot` end: a file's data
// follows the directory, so it never begins before its own entry's end.
std::size_t EntryEnd(std::size_t slot) { return kRecordSize + (slot + 1) * kEntrySize; }

bool ReadDirectory(ImageBytes image, std::string_view, ImageDirectory& directory, std::string&) {
    directory.format = "T64";
    auto tapeName = image.subspan(kTapeName, kTapeNameSize);
    directory.name.assign(tapeName.begin(), tapeName.begin() + static_cast<std::ptrdiff_t>(TrimmedLength(tapeName)));

    std::size_t slots = Word(image, kEntries);
    if (slots == 0) slots = Word(image, kUsedEntries);
    const std::size_t room = (image.size() - kRecordSize) / kEntrySize;
    if (slots > room) {
        directory.warnings.push_back("the tape record announces " + std::to_string(slots) +
                                     " directory entries, but the image has room for " + std::to_string(room) +
                                     "; the directory is shown up to there");
        slots = room;
    }
    std::vector<RawEntry> used;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::size_t at = kRecordSize + slot * kEntrySize;
        if (image[at + kEntryType] == 0) continue;
        used.push_back({slot, Long(image, at + kOffset)});
    }
    std::vector<std::uint32_t> offsets;
    for (const RawEntry& raw : used) offsets.push_back(raw.offset);
    std::sort(offsets.begin(), offsets.end());

    for (const RawEntry& raw : used) {
        const std::size_t at = kRecordSize + raw.slot * kEntrySize;
        DirectoryEntry entry;
        const auto name = image.subspan(at + kName, 16);
        SetEntryName(entry, name, TrimmedLength(name));
        const std::uint8_t entryType = image[at + kEntryType];
        entry.type = entryType <= 2 ? TypeOf(image[at + kFileType]) : FileType::Unknown;
        entry.first = raw.offset;
        entry.startAddress = static_cast<std::uint16_t>(Word(image, at + kStart));
        entry.endAddress = static_cast<std::uint16_t>(Word(image, at + kEnd));
        entry.slot = static_cast<std::uint32_t>(raw.slot);
        if (raw.offset < EntryEnd(raw.slot)) {
            directory.warnings.push_back("entry " + std::to_string(raw.slot + 1) + ", \"" + entry.readable +
                                         "\", points to offset " + std::to_string(raw.offset) +
                                         ", inside the tape's header and directory, which run to offset " +
                                         std::to_string(EntryEnd(raw.slot)) + " at least");
        }
        if (raw.offset > image.size()) {
            directory.warnings.push_back("entry " + std::to_string(raw.slot + 1) + ", \"" + entry.readable +
                                         "\", points to offset " + std::to_string(raw.offset) +
                                         ", past the end of the image at " + std::to_string(image.size()) + " bytes");
            entry.second = 0;
        } else {
            auto next = std::upper_bound(offsets.begin(), offsets.end(), raw.offset);
            const std::uint32_t limit =
                (next != offsets.end() && *next < image.size() ? *next : static_cast<std::uint32_t>(image.size())) -
                raw.offset;
            const unsigned start = Word(image, at + kStart);
            const unsigned end = Word(image, at + kEnd);
            entry.second = end > start && end - start <= limit ? end - start : limit;
        }
        entry.blocks = BlocksOf(entry.second + 2);
        directory.entries.push_back(entry);
    }
    return true;
}

bool ReadFile(ImageBytes image, const DirectoryEntry& entry, FileContents& file, std::string& error) {
    if (entry.type == FileType::Unknown) {
        error = "it is a snapshot or tape block, not a file";
        return false;
    }
    if (entry.first > image.size()) {
        error = "its data would begin at offset " + std::to_string(entry.first) + ", past the end of the image at " +
                std::to_string(image.size()) + " bytes";
        return false;
    }
    if (entry.first < EntryEnd(entry.slot)) {
        error = "its data would begin at offset " + std::to_string(entry.first) +
                ", inside the tape's header and directory, which run to offset " +
                std::to_string(EntryEnd(entry.slot)) + " at least";
        return false;
    }
    const std::size_t length = std::min<std::size_t>(entry.second, image.size() - entry.first);
    // An end address past what the container holds for the file: what is
    // there is read, and the user told.
    const int span = entry.endAddress - entry.startAddress;
    if (span > 0 && static_cast<std::size_t>(span) > length) {
        const bool last = entry.first + length == image.size();
        file.warning = "its directory gives it " + std::to_string(span) +
                       " bytes (" + Hex(entry.startAddress) + " to " + Hex(entry.endAddress) + "), but only " +
                       std::to_string(length) + (last ? " are left before the image ends" : " lie before the next file") +
                       "; those are read";
    }
    file.bytes.clear();
    // The load address comes from the directory, as a tape loader takes it.
    file.bytes.push_back(static_cast<std::uint8_t>(entry.startAddress & 0xFF));
    file.bytes.push_back(static_cast<std::uint8_t>(entry.startAddress >> 8));
    file.bytes.insert(file.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(entry.first),
                      image.begin() + static_cast<std::ptrdiff_t>(entry.first + length));
    return true;
}

}  // namespace

extern const ImageFormat kT64Format{"T64", {}, "*.t64", Recognises, ReadDirectory, ReadFile, false};

}  // namespace korpel::images
