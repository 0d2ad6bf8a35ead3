/*
 * Emulates a Commodore disk drive at the level of files and DOS commands, fed by a disk image or a
 * folder. A factory fills disk_ and calls Reset, which copies it into files_; writes, scratches
 * and renames then change files_, so a later Reset restores the original disk. Open loads a
 * channel with a whole file or listing for Send to hand out, or readies one that Receive fills and
 * Close stores as a file. Channel 15 gathers bytes until EndOfData runs them as a command, and
 * reads back the drive's status. Drive code is not run, just noted in driveCode_.
 */
#include "emulation/disk_drive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "images/image_file.h"
#include "images/petscii_name.h"
#include "text/names.h"

namespace korpel::emulation {

namespace {

// The DOS's status messages by number (1541 user's manual, appendix B;
// the table of erproc.src in Commodore's DOS source).
struct DosMessage {
    int code;
    const char* text;
};
constexpr DosMessage kMessages[] = {
    {0, " OK"},          {1, "FILES SCRATCHED"},   {20, "READ ERROR"},       {21, "READ ERROR"},
    {22, "READ ERROR"},  {23, "READ ERROR"},       {24, "READ ERROR"},       {25, "WRITE ERROR"},
    {26, "WRITE PROTECT ON"}, {27, "READ ERROR"},  {28, "WRITE ERROR"},      {29, "DISK ID MISMATCH"},
    {30, "SYNTAX ERROR"}, {31, "SYNTAX ERROR"},    {32, "SYNTAX ERROR"},     {33, "SYNTAX ERROR"},
    {34, "SYNTAX ERROR"}, {39, "FILE NOT FOUND"},  {50, "RECORD NOT PRESENT"}, {51, "OVERFLOW IN RECORD"},
    {52, "FILE TOO LARGE"}, {60, "WRITE FILE OPEN"}, {61, "FILE NOT OPEN"},  {62, "FILE NOT FOUND"},
    {63, "FILE EXISTS"}, {64, "FILE TYPE MISMATCH"}, {65, "NO BLOCK"},       {66, "ILLEGAL TRACK OR SECTOR"},
    {67, "ILLEGAL TRACK OR SECTOR"}, {70, "NO CHANNEL"}, {71, "DIR ERROR"},  {72, "DISK FULL"},
    {73, "CBM DOS V2.6 1541"}, {74, "DRIVE NOT READY"},
};

// How much a folder's files and everything written may hold together.
constexpr std::size_t kMostBytes = 16u << 20;
constexpr std::size_t kMostFolderFiles = 4096;
constexpr std::size_t kMostCommand = 256;
// A 1541 sector holds 256 bytes, two of which link to the next sector, which leaves 254 for the
// file.
constexpr int kBlockBytes = 254;

// Rounds up: 0 bytes take 0 blocks, 254 take 1 and 255 take 2.
int Blocks(std::size_t bytes) { return static_cast<int>((bytes + kBlockBytes - 1) / kBlockBytes); }

// A file name as the program sends it: "@0:NAME,P,W" and its kin.
struct Name {
    bool replace = false;
    bool directory = false;
    std::vector<std::uint8_t> pattern;
    std::uint8_t type = 0;  // 'P', 'S', 'U', 'R', 'L' or 0
    std::uint8_t mode = 0;  // 'R', 'W', 'A', 'M' or 0
};

// Strips "@", "$" and the drive prefix in that order, then cuts the rest at commas. "@0:NAME,P,W"
// sets replace, skips "0:", and leaves the pattern NAME, type P and mode W.
Name ParseName(std::span<const std::uint8_t> raw) {
    Name name;
    std::vector<std::uint8_t> text(raw.begin(), raw.end());
    while (!text.empty() && text.back() == 0x0D) text.pop_back();
    std::size_t at = 0;
    if (at < text.size() && text[at] == '@') {
        name.replace = true;
        ++at;
    }
    if (at < text.size() && text[at] == '$') {
        name.directory = true;
        ++at;
    }
    // A drive number and colon ("0:", ":") before the name.
    const auto colon = std::find(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), ':');
    // A colon ends a drive prefix only with at most one character before it; in "AB:C" it stays
    // part of the name.
    if (colon != text.end() && colon - (text.begin() + static_cast<std::ptrdiff_t>(at)) <= 1)
        at = static_cast<std::size_t>(colon - text.begin()) + 1;
    else if (name.directory)
        at = text.size();  // "$0": the whole directory
    std::vector<std::vector<std::uint8_t>> parts(1);
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == ',')
            parts.emplace_back();
        else
            parts.back().push_back(text[i]);
    }
    name.pattern = parts[0];
    if (parts.size() > 1 && !parts[1].empty()) name.type = parts[1][0];
    if (parts.size() > 2 && !parts[2].empty()) name.mode = parts[2][0];
    // ",W" alone: the second part is the mode.
    if (name.type == 'W' || name.type == 'A' || (name.type == 'R' && parts.size() == 2)) {
        // In "NAME,R" the R asks for reading, while in "NAME,R,W" it is a file type, hence the
        // test for exactly two parts.
        name.mode = name.type;
        name.type = 0;
    }
    return name;
}

// A letter of 0, meaning that the name gave no type, falls through to the caller's default as
// unknown letters do.
images::FileType TypeOf(std::uint8_t letter, images::FileType otherwise) {
    switch (letter) {
        case 'P': return images::FileType::Prg;
        case 'S': return images::FileType::Seq;
        case 'U': return images::FileType::Usr;
        case 'R':
        case 'L': return images::FileType::Rel;
        default: return otherwise;
    }
}

// Cuts the name at 16 characters and pads a shorter one with $A0, the filler of Commodore
// directories. The block count is not set here.
images::DirectoryEntry EntryNamed(std::span<const std::uint8_t> name, images::FileType type) {
    images::DirectoryEntry entry;
    std::array<std::uint8_t, 16> stored;
    stored.fill(0xA0);
    const std::size_t length = std::min<std::size_t>(name.size(), 16);
    std::copy_n(name.begin(), length, stored.begin());
    images::SetEntryName(entry, stored, length);
    entry.type = type;
    return entry;
}

bool Matches(std::span<const std::uint8_t> pattern, const images::DirectoryEntry& entry) {
    // An empty pattern matches nothing, so a scratch command without a name deletes no file.
    // DirectoryListing, where an empty pattern means everything, tests for it before calling.
    if (pattern.empty()) return false;
    return images::NameMatches(images::ReadableName(pattern), entry);
}

void Append(std::vector<std::uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Lays out one line of a BASIC program: link, line number with the low byte first, text, closing
// zero. The link is a dummy but must not be two zeros, since that pair marks the end of the
// program.
void Line(std::vector<std::uint8_t>& out, int number, const std::vector<std::uint8_t>& text) {
    out.push_back(0x01);
    out.push_back(0x01);
    out.push_back(static_cast<std::uint8_t>(number));
    out.push_back(static_cast<std::uint8_t>(number >> 8));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0x00);
}

}  // namespace

std::shared_ptr<DiskDrive> DiskDrive::FromImage(std::vector<std::uint8_t> bytes, const std::string& fileName,
                                                std::string& error) {
    const images::ImageFormat* format = images::FindImageFormat(bytes);
    if (!format || format->holdsOneFile) {
        error = fileName + ": not a disk image (" + images::KnownImageSizes() + ")";
        return nullptr;
    }
    std::shared_ptr<DiskDrive> drive(new DiskDrive());
    drive->image_ = std::move(bytes);
    drive->format_ = format;
    if (!format->ReadDirectory(drive->image_, fileName, drive->directory_, error)) {
        error = fileName + ": " + error;
        return nullptr;
    }
    // Only directory entries are copied here; Contents fetches the bytes from image_ when a file
    // is first read.
    for (const images::DirectoryEntry& entry : drive->directory_.entries) drive->disk_.push_back(File{entry, {}, {}, false});
    // A directory that gives no free count is treated as full, so the files may not outgrow the
    // blocks they started with.
    drive->blocksFree_ = drive->directory_.blocksFree.value_or(0);
    drive->capacity_ = drive->blocksFree_;
    drive->Reset();
    return drive;
}

// Takes names and sizes now and leaves the bytes on the host until Contents reads them.
std::shared_ptr<DiskDrive> DiskDrive::FromFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        error = path + ": not a folder";
        return nullptr;
    }
    std::shared_ptr<DiskDrive> drive(new DiskDrive());
    std::vector<fs::path> names;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end && names.size() < kMostFolderFiles; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path());
    if (ec) {
        error = path + ": " + ec.message();
        return nullptr;
    }
    // The iterator's order is unspecified, and sorting makes the listing repeatable. It also
    // settles which file Find returns when several match, as when long names are cut to the same
    // 16 characters.
    std::sort(names.begin(), names.end());
    for (const fs::path& file : names) {
        std::string stem = file.filename().string();
        const std::string extension = text::Lower(file.extension().string());
        images::FileType type = images::FileType::Prg;
        // Just these three extensions are dropped and set the type: "game.seq" becomes GAME of
        // type SEQ, while "readme.txt" keeps its full name as README.TXT of type PRG.
        if (extension == ".prg" || extension == ".seq" || extension == ".usr") {
            stem = file.stem().string();
            type = extension == ".seq" ? images::FileType::Seq : extension == ".usr" ? images::FileType::Usr : type;
        }
        // Letters as a C64 user types them: unshifted, $41-$5A.
        std::vector<std::uint8_t> petscii;
        for (const unsigned char ch : stem) petscii.push_back(static_cast<std::uint8_t>(std::toupper(ch)));
        File entry{EntryNamed(petscii, type), {}, file.string(), false};
        entry.entry.blocks = Blocks(static_cast<std::size_t>(fs::file_size(file, ec)));
        drive->disk_.push_back(std::move(entry));
    }
    drive->directory_.format = "folder";
    const std::string label = fs::path(path).filename().string();
    for (std::size_t i = 0; i < 16; ++i)
        drive->directory_.name.push_back(i < label.size() ? static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(label[i]))) : 0xA0);
    drive->directory_.id = "00 2A";
    // The 16 MiB limit comes to 66053 blocks, far above the 664 shown as free, so a folder goes on
    // taking files after its listing has reached 0 blocks free.
    drive->capacity_ = Blocks(kMostBytes);
    drive->blocksFree_ = 664;
    drive->Reset();
    return drive;
}

// Drops cached contents and unsaved channel data along with the changes. Channels must be cleared
// together with files_, because a writing channel holds an index into it.
void DiskDrive::Reset() {
    files_ = disk_;
    channels_ = {};
    command_.clear();
    memoryRead_.clear();
    driveCode_.clear();
    SetStatus(0);
}

void DiskDrive::SetStatus(int code, int track, int sector) {
    status_ = code;
    statusTrack_ = track;
    statusSector_ = sector;
}

// Yields for example "01,FILES SCRATCHED,03,00" after three files were scratched. A code that is
// not in the table gets an empty message.
std::string DiskDrive::StatusText() const {
    const char* text = "";
    for (const DosMessage& m : kMessages)
        if (m.code == status_) text = m.text;
    char line[64];
    std::snprintf(line, sizeof line, "%02d,%s,%02d,%02d", status_, text, statusTrack_, statusSector_);
    return line;
}

// Loads a file on first use and keeps the bytes in the entry, so later calls return the same
// buffer. Null means that the file could not be read, and nothing is cached then, so the next call
// tries again.
const std::vector<std::uint8_t>* DiskDrive::Contents(File& file) {
    if (file.bytes) return &*file.bytes;
    std::vector<std::uint8_t> bytes;
    if (!file.path.empty()) {
        std::ifstream in(file.path, std::ios::binary);
        char buffer[4096];
        while (in && bytes.size() < kMostBytes) {
            in.read(buffer, sizeof buffer);
            bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        }
        // Stopping short of the end is a failure unless the size limit ended the loop; a file that
        // reaches the limit is cut there and accepted. A file that cannot be opened also ends up
        // here, with no end of file seen.
        if (!in.eof() && bytes.size() < kMostBytes) return nullptr;
    } else if (format_) {
        images::FileContents contents;
        std::string error;
        if (!format_->ReadFile(image_, file.entry, contents, error)) return nullptr;
        bytes = std::move(contents.bytes);
    }
    file.bytes = std::move(bytes);
    return &*file.bytes;
}

// The first match in files_ order wins. Deleted entries are passed over, and so are new files
// still being written, which carry the deleted flag until Close.
DiskDrive::File* DiskDrive::Find(std::span<const std::uint8_t> pattern) {
    for (File& file : files_)
        if (!file.deleted && Matches(pattern, file.entry)) return &file;
    return nullptr;
}

// Counts disk_ rather than files_, so the sum is a fixed base that no write or scratch moves.
int DiskDrive::DiskBlocks() const {
    int blocks = 0;
    for (const File& file : disk_) blocks += file.entry.blocks;
    return blocks;
}

// Loaded or written files count by their real length, the others by the block count of their
// entry.
int DiskDrive::BlocksUsed() const {
    int used = 0;
    for (const File& file : files_)
        if (!file.deleted) used += file.bytes ? Blocks(file.bytes->size()) : file.entry.blocks;
    return used;
}

// Builds the listing as a BASIC program, which is how LOAD"$" expects it. The first two bytes are
// the load address $0401.
std::vector<std::uint8_t> DiskDrive::DirectoryListing(std::span<const std::uint8_t> pattern) {
    std::vector<std::uint8_t> out = {0x01, 0x04};
    // $12 is the PETSCII code that turns on reverse video, for the title bar.
    std::vector<std::uint8_t> header = {0x12, '"'};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t c = i < directory_.name.size() ? directory_.name[i] : 0xA0;
        header.push_back(c == 0xA0 ? 0x20 : c);
    }
    header.push_back('"');
    header.push_back(' ');
    std::string id = directory_.id.empty() ? "00 2A" : directory_.id;
    Append(header, id);
    Line(out, 0, header);
    const int disk = DiskBlocks();
    for (const File& file : files_) {
        if (file.deleted || (!pattern.empty() && !Matches(pattern, file.entry))) continue;
        const int blocks = file.bytes && file.path.empty() ? Blocks(file.bytes->size()) : file.entry.blocks;
        // Fewer digits in the block count get more spaces, so the quotes line up: "7" gets three,
        // "42" two and "120" one.
        std::vector<std::uint8_t> text(blocks < 10 ? 3 : blocks < 100 ? 2 : 1, ' ');
        text.push_back('"');
        const std::size_t length = static_cast<std::size_t>(file.entry.nameLength);
        text.insert(text.end(), file.entry.name.begin(), file.entry.name.begin() + static_cast<std::ptrdiff_t>(length));
        text.push_back('"');
        // Fills the name up to 16 places so that the types line up. The length must not exceed 16,
        // as the subtraction is unsigned.
        text.insert(text.end(), 16 - length, ' ');
        text.push_back(file.entry.closed ? ' ' : '*');
        Append(text, images::FileTypeName(file.entry.type));
        text.push_back(file.entry.locked ? '<' : ' ');
        Line(out, blocks, text);
    }
    // With 664 free at the start and 10 blocks of original files, a new file of 20 blocks gives
    // 664 + 10 - 30 = 644. Scratching an original file raises the figure in the same way.
    const int free = std::max(0, blocksFree_ + disk - BlocksUsed());
    std::vector<std::uint8_t> last;
    Append(last, "BLOCKS FREE.             ");
    Line(out, free, last);
    out.push_back(0x00);
    out.push_back(0x00);
    return out;
}

// The channel is reset before the name is looked at, so a failed open leaves it closed and Send
// returns false. Data still unsaved on that channel is lost unless Close came first.
void DiskDrive::Open(std::uint8_t channel, std::span<const std::uint8_t> raw) {
    channel &= 15;
    if (channel == 15) {
        channels_[15].open = true;
        // Text sent with the open of channel 15 runs as a command at once, without waiting for
        // EndOfData.
        if (!raw.empty()) Command(raw);
        return;
    }
    Channel& ch = channels_[channel];
    ch = Channel();
    const Name name = ParseName(raw);
    if (name.directory) {
        ch.open = true;
        // The channel gets a snapshot; files changed while the program reads do not alter the
        // listing.
        ch.data = DirectoryListing(name.pattern);
        SetStatus(0);
        return;
    }
    if (name.pattern.empty()) {
        SetStatus(34);
        return;
    }
    // Channel 1 is the one SAVE uses, so it writes whatever the mode says. Other channels need W
    // or A.
    const bool writing = channel == 1 || name.mode == 'W' || name.mode == 'A';
    File* existing = Find(name.pattern);
    if (!writing) {
        const std::vector<std::uint8_t>* contents = existing ? Contents(*existing) : nullptr;
        if (!contents) {
            SetStatus(62);
            return;
        }
        ch.open = true;
        ch.data = *contents;
        SetStatus(0);
        return;
    }
    // Wildcards are refused only here, after the read branch has returned, because reading by
    // pattern is allowed.
    if (std::find(name.pattern.begin(), name.pattern.end(), '*') != name.pattern.end() ||
        std::find(name.pattern.begin(), name.pattern.end(), '?') != name.pattern.end()) {
        SetStatus(33);
        return;
    }
    if (existing && name.mode != 'A' && !name.replace) {
        SetStatus(63);
        return;
    }
    if (!existing && name.mode == 'A') {
        SetStatus(62);
        return;
    }
    ch.open = true;
    ch.writing = true;
    if (existing && name.mode == 'A') {
        // Appending starts from a copy of the old contents, and Close stores the whole. Until then
        // readers still get the old file.
        if (const std::vector<std::uint8_t>* contents = Contents(*existing)) ch.data = *contents;
        // The channel keeps an index because files_ may move in memory when another open adds an
        // entry. Entries are flagged as deleted and not erased, so the index holds until Reset.
        ch.file = static_cast<std::size_t>(existing - files_.data());
    } else {
        files_.push_back(File{EntryNamed(name.pattern, TypeOf(name.type, channel == 1 ? images::FileType::Prg
                                                                                       : images::FileType::Seq)),
                              std::vector<std::uint8_t>(), {}, true});
        files_.back().entry.closed = false;
        ch.file = files_.size() - 1;
        if (existing && name.replace) existing->deleted = true;  // replaced once closed
    }
    SetStatus(0);
}

// Turns the data of a writing channel into a file; on a reading or unopened channel it just clears
// the state.
void DiskDrive::Close(std::uint8_t channel) {
    channel &= 15;
    Channel& ch = channels_[channel];
    if (channel == 15) {
        // Closing the command channel closes every file (the DOS does so).
        for (int i = 0; i < 15; ++i)
            if (channels_[i].open) Close(static_cast<std::uint8_t>(i));
        channels_[15] = Channel();
        return;
    }
    if (ch.open && ch.writing && ch.file < files_.size()) {
        File& file = files_[ch.file];
        file.bytes = ch.data;
        file.entry.blocks = Blocks(ch.data.size());
        file.entry.closed = true;
        // The flag must be cleared before the space check, since BlocksUsed skips deleted files
        // and would miss this one.
        file.deleted = false;
        // What the disk held and had free is all it takes.
        if (BlocksUsed() > DiskBlocks() + capacity_) {
            // On a disk with 100 blocks of files and 10 free, an 11-block file brings the use to
            // 111 against a limit of 110, so it is dropped and status 72 is set.
            file.deleted = true;
            SetStatus(72);
        }
    }
    ch = Channel();
}

void DiskDrive::Receive(std::uint8_t channel, std::uint8_t byte) {
    channel &= 15;
    if (channel == 15) {
        // Bytes past the 256th are dropped without an error, and the command runs with what was
        // kept.
        if (command_.size() < kMostCommand) command_.push_back(byte);
        return;
    }
    Channel& ch = channels_[channel];
    if (ch.open && ch.writing && ch.data.size() < kMostBytes) ch.data.push_back(byte);
}

// Matters for channel 15 alone; data channels keep collecting across calls until Close.
void DiskDrive::EndOfData(std::uint8_t channel) {
    if ((channel & 15) != 15 || command_.empty()) return;
    const std::vector<std::uint8_t> command = std::move(command_);
    command_.clear();
    Command(command);
}

// Returns false when there is no byte to give: the channel is closed, is open for writing or has
// run out. An empty file thus opens without error but yields false at once. The last flag comes
// with the final byte, not after it.
bool DiskDrive::Send(std::uint8_t channel, std::uint8_t& byte, bool& last) {
    channel &= 15;
    Channel& ch = channels_[channel];
    if (channel == 15) {
        // A new reply is made only when the old one has been read to its end, so a status set
        // midway does not garble it. A pending memory read goes out before the status.
        if (ch.at >= ch.data.size()) {
            ch.data.clear();
            ch.at = 0;
            if (!memoryRead_.empty()) {
                ch.data = std::move(memoryRead_);
                memoryRead_.clear();
            } else {
                Append(ch.data, StatusText());
                ch.data.push_back(0x0D);
                // Reading the status clears it: after an error has been fetched, the next reply is
                // "00, OK,00,00" and a carriage return.
                SetStatus(0);
            }
        }
        byte = ch.data[ch.at++];
        last = ch.at == ch.data.size();
        return true;
    }
    if (!ch.open || ch.writing || ch.at >= ch.data.size()) return false;
    byte = ch.data[ch.at++];
    last = ch.at == ch.data.size();
    return true;
}

void DiskDrive::Command(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> text(raw.begin(), raw.end());
    while (!text.empty() && (text.back() == 0x0D || text.back() == 0x20)) text.pop_back();
    if (text.empty()) return;
    // Gives an empty result when the mark is missing. Split then still returns one empty part, so
    // rename and copy fail with 30 and scratch counts 0.
    auto after = [&](std::uint8_t mark) {
        const auto it = std::find(text.begin(), text.end(), mark);
        return it == text.end() ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(it + 1, text.end());
    };
    auto split = [](const std::vector<std::uint8_t>& s, std::uint8_t by) {
        std::vector<std::vector<std::uint8_t>> parts(1);
        for (const std::uint8_t c : s) {
            if (c == by)
                parts.emplace_back();
            else
                parts.back().push_back(c);
        }
        return parts;
    };
    const std::uint8_t first = text[0];
    const std::uint8_t second = text.size() > 1 ? text[1] : 0;
    char where[32];
    // The address follows "M-E" or a similar prefix with its low byte first: $00 $05 gives $0500.
    // Commands too short to hold it give 0.
    const unsigned address = text.size() > 4 ? static_cast<unsigned>(text[3] | text[4] << 8) : 0;
    switch (first) {
        case 'I':
        case 'V': SetStatus(0); return;
        case 'U':
            if (second == 'I' || second == 'J' || second == ':' || second == ';') {
                // Closes all channels without storing what was being written; such new files stay
                // hidden as deleted.
                for (Channel& ch : channels_) ch = Channel();
                SetStatus(73);
            } else if ((second >= '3' && second <= '8') || (second >= 'C' && second <= 'H')) {
                // These forms jump into drive memory on a real drive. Here the request is recorded
                // by name and the status is left alone.
                driveCode_ = std::string("U") + static_cast<char>(second);
            } else {
                SetStatus(31);
            }
            return;
        case 'N':
            // Formatting just flags the entries, so Reset can bring the original files back.
            for (File& file : files_) file.deleted = true;
            SetStatus(0);
            return;
        case 'S': {
            int count = 0;
            // Takes several patterns, as in "S:A,B". Each file counts once, since it is already
            // flagged when a later pattern matches it too.
            for (const auto& pattern : split(after(':'), ','))
                for (File& file : files_)
                    if (!file.deleted && Matches(pattern, file.entry)) {
                        file.deleted = true;
                        ++count;
                    }
            // The DOS reports the number of scratched files in the track field.
            SetStatus(1, count);
            return;
        }
        case 'R':
        case 'C': {
            const auto sides = split(after(':'), '=');
            if (sides.size() != 2 || sides[0].empty()) return SetStatus(30);
            // The new name is checked first, so an existing target gives 63 even when the source
            // is missing too.
            if (Find(sides[0])) return SetStatus(63);
            File* source = Find(sides[1]);
            if (!source) return SetStatus(62);
            if (first == 'R') {
                const images::FileType type = source->entry.type;
                const int blocks = source->entry.blocks;
                source->entry = EntryNamed(sides[0], type);
                source->entry.blocks = blocks;
            } else {
                const std::vector<std::uint8_t>* contents = Contents(*source);
                if (!contents) return SetStatus(62);
                // The bytes are copied before push_back, which may move the entries and leave
                // source and contents dangling.
                File copy{EntryNamed(sides[0], source->entry.type), *contents, {}, false};
                copy.entry.blocks = Blocks(contents->size());
                files_.push_back(std::move(copy));
            }
            return SetStatus(0);
        }
        case 'M':
            if (second == '-' && text.size() > 2) {
                if (text[2] == 'E') {
                    std::snprintf(where, sizeof where, "M-E $%04X", address);
                    driveCode_ = where;
                    return;
                }
                if (text[2] == 'R') {
                    // No drive memory is kept, so the reply is zero bytes in the number asked for.
                    // A count that is missing or 0 yields one byte.
                    memoryRead_.assign(text.size() > 5 && text[5] != 0 ? text[5] : 1, 0);
                    return SetStatus(0);
                }
                if (text[2] == 'W') return SetStatus(0);
            }
            return SetStatus(31);
        case 'B':
            if (second == '-' && text.size() > 2) {
                if (text[2] == 'E') {
                    driveCode_ = "B-E";
                    return;
                }
                // The other block commands are accepted with status 0 but do nothing.
                return SetStatus(0);
            }
            return SetStatus(31);
        case 'P': return SetStatus(0);
        default: return SetStatus(31);
    }
}

}  // namespace korpel::emulation
