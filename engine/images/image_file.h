#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "images/disk_image.h"
#include "program/notice.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::images {

// A disk or tape image read whole, with its directory.
struct OpenedImage {
    std::string path;  // as given
    std::vector<std::uint8_t> bytes;
    const ImageFormat* format = nullptr;
    ImageDirectory directory;
    // The image file's device and inode, as they were when it was read.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Reads the image at `path` ("-": standard input, a file or a pipe) and its
// directory. On failure returns nothing
// and `failure` names the image and what is wrong. Where the directory was
// read only up to a fault, DirectoryWarnings says so.
std::optional<OpenedImage> OpenImage(const std::string& path, program::Notice& failure);

// One notice per fault that cut the directory short.
std::vector<program::Notice> DirectoryWarnings(const OpenedImage& image);

// The first entry that `pattern` names, matched as Commodore DOS matches
// (see NameMatches), or null.
const DirectoryEntry* FindEntry(const ImageDirectory& directory, std::string_view pattern);
// The first PRG, or null.
const DirectoryEntry* FirstProgram(const ImageDirectory& directory);
// The file of a container of one file (P00 and its kin), which opens with
// no choice to make; null for an image with a directory to choose from.
const DirectoryEntry* SoleFile(const OpenedImage& image);
// The file an image opens as when none is named: its sole file, else its
// first PRG; null when it has neither.
const DirectoryEntry* DefaultEntry(const OpenedImage& image);
// A notice that no entry is named `pattern`, or that no PRG is there when
// `pattern` is null.
program::Notice NoSuchEntry(const OpenedImage& image, const std::string* pattern);

// "disk.d64:NAME": the image as given and the readable name. The listing's
// header and the window's status bar name a file from an image so.
std::string EntryLabel(const OpenedImage& image, const DirectoryEntry& entry);

// Reads the entry and loads it exactly as a program file is loaded: the
// first two bytes are the load address. A fault that cut the file short is
// shown through `warn` and what came before it is loaded; any other fault
// is shown through `show` and `program` stays as it was.
bool LoadImageEntry(program::ProgramImage& program, const OpenedImage& image, const DirectoryEntry& entry,
                    const program::ShowNotice& show, const program::ShowNotice& warn);

// The directory in the C64's layout: the header line, one line per entry,
// the blocks free (disks only).
std::string HeaderLine(const ImageDirectory& directory);
std::string EntryLine(const DirectoryEntry& entry);
std::optional<std::string> BlocksFreeLine(const ImageDirectory& directory);
std::vector<std::string> DirectoryLines(const ImageDirectory& directory);

}  // namespace korpel::images
