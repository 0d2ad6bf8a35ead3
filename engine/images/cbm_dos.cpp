#include "images/cbm_dos.h"

#include <algorithm>

#include "images/petscii_name.h"

namespace korpel::images {

namespace {

constexpr std::size_t kSectorSize = 256;
constexpr std::size_t kEntrySize = 32;
constexpr std::uint8_t kNamePadding = 0xA0;

// The Commodore DOS directory entry, from the same references as the
// layouts: $02 type, $03-$04 first track and sector, $05-$14 name padded
// with $A0, $1E-$1F blocks, low byte first.
constexpr std::size_t kEntryType = 0x02;
constexpr std::size_t kEntryTrack = 0x03;
constexpr std::size_t kEntrySector = 0x04;
constexpr std::size_t kEntryName = 0x05;
constexpr std::size_t kEntryBlocks = 0x1E;

// The type byte: bits 0-3 the type, bit 6 locked, bit 7 closed. A byte of 0
// is a slot never used or a scratched file, which DOS does not list.
DirectoryEntry ParseEntry(std::span<const std::uint8_t> raw) {
    DirectoryEntry entry;
    const std::uint8_t type = raw[kEntryType];
    const int code = type & 0x0F;
    entry.type = code <= 5 ? static_cast<FileType>(code) : FileType::Unknown;
    entry.closed = (type & 0x80) != 0;
    entry.locked = (type & 0x40) != 0;
    const auto name = raw.subspan(kEntryName, 16);
    SetEntryName(entry, name, static_cast<std::size_t>(std::find(name.begin(), name.end(), kNamePadding) - name.begin()));
    entry.blocks = raw[kEntryBlocks] + 256 * raw[kEntryBlocks + 1];
    entry.first = raw[kEntryTrack];
    entry.second = raw[kEntrySector];
    return entry;
}

// The header and BAM sectors, marked.
std::vector<bool> SystemSectors(const DiskSectors& disk) {
    std::vector<bool> marked(static_cast<std::size_t>(disk.Count()), false);
    for (const auto& [t, s] : disk.Layout().systemSectors)
        if (auto index = disk.Index(t, s)) marked[static_cast<std::size_t>(*index)] = true;
    return marked;
}

// The index of a chain's first sector; nothing, with `error` naming the
// place and the reason, when it is off the disk or marked. `begins` comes
// before the place, `offDisk` or `isMarked` after it.
std::optional<std::size_t> FirstSector(const DiskSectors& disk, int track, int sector, const std::vector<bool>& marked,
                                       const std::string& begins, const char* offDisk, const char* isMarked,
                                       std::string& error) {
    const std::optional<int> index = disk.Index(track, sector);
    if (!index) {
        error = begins + Place(track, sector) + offDisk;
        return std::nullopt;
    }
    if (marked[static_cast<std::size_t>(*index)]) {
        error = begins + Place(track, sector) + isMarked;
        return std::nullopt;
    }
    return static_cast<std::size_t>(*index);
}

// Walks the directory chain from `track`/`sector`, marking each sector in
// `seen` and handing its bytes to `visit`. A first sector off the disk or
// already seen is an error; a later link off the disk, to a sector seen or
// off the directory's track ends the walk with a warning. DOS keeps the
// whole directory on the track where it begins (18 on a 1541 or 1571 disk,
// 40 on a 1581 one), so a link elsewhere leads into some file's data.
template <typename Visit>
bool WalkDirectory(const DiskSectors& disk, int track, int sector, std::vector<bool>& seen, Visit visit,
                   std::vector<std::string>& warnings, std::string& error) {
    const int directoryTrack = track;
    std::optional<std::size_t> index = FirstSector(disk, track, sector, seen, "the directory begins at ",
                                                   ", which is not on the disk",
                                                   ", which holds the disk's header or BAM", error);
    if (!index) return false;
    for (;;) {
        seen[*index] = true;
        auto data = disk.At(track, sector);
        visit(data);
        if (data[0] == 0) return true;
        const std::string from = "the directory sector at " + Place(track, sector);
        track = data[0];
        sector = data[1];
        const std::optional<int> next = disk.Index(track, sector);
        if (!next) {
            warnings.push_back(from + " links to " + Place(track, sector) +
                               ", which is not on the disk; the directory is shown up to there");
            return true;
        }
        if (seen[static_cast<std::size_t>(*next)]) {
            warnings.push_back(from + " links back to " + Place(track, sector) +
                               ", so the directory chain loops; the directory is shown up to there");
            return true;
        }
        if (track != directoryTrack) {
            warnings.push_back(from + " links to " + Place(track, sector) + ", off the directory's track " +
                               std::to_string(directoryTrack) +
                               ", where only a file's data can be; the directory is shown up to there");
            return true;
        }
        index = static_cast<std::size_t>(*next);
    }
}

// The sectors no file may use: header, BAM and the directory chain as far
// as it makes sense.
std::vector<bool> ReservedSectors(const DiskSectors& disk, int track, int sector) {
    std::vector<bool> reserved = SystemSectors(disk);
    std::vector<std::string> warnings;
    std::string error;
    WalkDirectory(disk, track, sector, reserved, [](std::span<const std::uint8_t, 256>) {}, warnings, error);
    return reserved;
}

}  // namespace

DiskSectors::DiskSectors(ImageBytes image, const DiskLayout& layout) : image_(image), layout_(layout) {
    trackStart_.assign(static_cast<std::size_t>(layout.tracks) + 2, 0);
    int start = 0;
    for (int track = 1; track <= layout.tracks; ++track) {
        trackStart_[static_cast<std::size_t>(track)] = start;
        for (const TrackZone& zone : layout.zones)
            if (track >= zone.firstTrack && track <= zone.lastTrack) start += zone.sectors;
    }
    trackStart_[static_cast<std::size_t>(layout.tracks) + 1] = start;
    // An image too short for its layout has only the sectors it holds.
    count_ = std::min<int>(start, static_cast<int>(image.size() / kSectorSize));
}

std::optional<int> DiskSectors::Index(int track, int sector) const {
    if (track < 1 || track > layout_.tracks || sector < 0) return std::nullopt;
    const int first = trackStart_[static_cast<std::size_t>(track)];
    const int next = trackStart_[static_cast<std::size_t>(track) + 1];
    if (sector >= next - first || first + sector >= count_) return std::nullopt;
    return first + sector;
}

int DiskSectors::SectorsOn(int track) const {
    if (track < 1 || track > layout_.tracks) return 0;
    return trackStart_[static_cast<std::size_t>(track) + 1] - trackStart_[static_cast<std::size_t>(track)];
}

std::span<const std::uint8_t, 256> DiskSectors::At(int track, int sector) const {
    const std::size_t index = static_cast<std::size_t>(*Index(track, sector));
    return std::span<const std::uint8_t, 256>(image_.data() + index * kSectorSize, kSectorSize);
}

std::string Place(int track, int sector) {
    return "track " + std::to_string(track) + " sector " + std::to_string(sector);
}

bool ReadDosDirectory(const DiskSectors& disk, int track, int sector, ImageDirectory& directory,
                      std::string& error) {
    std::vector<bool> seen = SystemSectors(disk);
    const auto entries = [&](std::span<const std::uint8_t, 256> data) {
        for (std::size_t at = 0; at < kSectorSize; at += kEntrySize) {
            auto raw = data.subspan(at, kEntrySize);
            if (raw[kEntryType] != 0) directory.entries.push_back(ParseEntry(raw));
        }
    };
    return WalkDirectory(disk, track, sector, seen, entries, directory.warnings, error);
}

bool ReadDosFile(const DiskSectors& disk, int dirTrack, int dirSector, const DirectoryEntry& entry,
                 FileContents& file, std::string& error) {
    if (entry.type == FileType::Cbm) {
        error = "it is a CBM partition, an area of the disk rather than a file";
        return false;
    }
    const std::vector<bool> reserved = ReservedSectors(disk, dirTrack, dirSector);
    std::vector<bool> seen(reserved.size(), false);
    int track = static_cast<int>(entry.first);
    int sector = static_cast<int>(entry.second);
    std::optional<std::size_t> index = FirstSector(disk, track, sector, reserved, "its first block, ",
                                                   ", is not on the disk", ", holds the directory or the BAM", error);
    if (!index) return false;
    file.bytes.clear();
    file.bytes.reserve(static_cast<std::size_t>(std::min(entry.blocks, disk.Count())) * 254);
    int blocks = 0;
    for (;;) {
        seen[*index] = true;
        ++blocks;
        auto data = disk.At(track, sector);
        const std::string here = "block " + std::to_string(blocks) + ", at " + Place(track, sector);
        if (data[0] == 0) {
            // The last block: its second byte is the index of its last used
            // byte, so 1 leaves it empty and 0 cannot be.
            if (data[1] == 0) {
                file.warning = here + ", is the last and says its last byte is byte 0, which cannot be; "
                                      "the file is read up to the block before it";
                return true;
            }
            if (data[1] == 1) {
                // DOS never ends a file with an empty block: the count is wrong.
                file.warning = here + ", is the last and says its last byte is byte 1, so it holds no data, "
                                      "which DOS never writes; the file is read up to the block before it";
                return true;
            }
            file.bytes.insert(file.bytes.end(), data.begin() + 2, data.begin() + data[1] + 1);
            return true;
        }
        file.bytes.insert(file.bytes.end(), data.begin() + 2, data.end());
        const int nextTrack = data[0];
        const int nextSector = data[1];
        const std::optional<int> next = disk.Index(nextTrack, nextSector);
        const std::string stop = "; the file is read up to there";
        if (!next) {
            file.warning = here + ", links to " + Place(nextTrack, nextSector) + ", which is not on the disk" + stop;
            return true;
        }
        if (reserved[static_cast<std::size_t>(*next)]) {
            file.warning = here + ", links to " + Place(nextTrack, nextSector) +
                           ", which holds the directory or the BAM" + stop;
            return true;
        }
        if (seen[static_cast<std::size_t>(*next)]) {
            file.warning = here + ", links back to " + Place(nextTrack, nextSector) +
                           ", so the sector chain loops" + stop;
            return true;
        }
        index = static_cast<std::size_t>(*next);
        track = nextTrack;
        sector = nextSector;
    }
}

}  // namespace korpel::images
