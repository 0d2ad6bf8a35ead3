#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korpel::images {

using ImageBytes = std::span<const std::uint8_t>;

// The file types of the Commodore DOS directory, in the order of their codes.
enum class FileType { Del, Seq, Prg, Usr, Rel, Cbm, Unknown };

// "PRG", "SEQ", ... as the C64 lists them; "???" for a code DOS does not know.
const char* FileTypeName(FileType type);

// One directory entry as the drive or tape stores it.
struct DirectoryEntry {
    std::array<std::uint8_t, 16> name{};  // PETSCII as stored, padding included
    int nameLength = 0;                   // bytes before the padding
    std::string readable;                 // the name shown; see petscii_name.h
    FileType type = FileType::Prg;
    int blocks = 0;  // as the directory states it
    bool closed = true;
    bool locked = false;
    // Where the reader finds the contents: track and sector on a disk,
    // offset and length in a tape or PC64 file.
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // On a tape: the load address its directory gives, for the data has none,
    // and the end address (one past the last byte) it gives.
    std::uint16_t startAddress = 0;
    std::uint16_t endAddress = 0;
    // On a tape: the entry's place in the stored directory, from 0.
    std::uint32_t slot = 0;
};

// A disk's or tape's directory: header, entries in order, blocks free.
struct ImageDirectory {
    std::string format;                // "D64", "T64", ...
    std::vector<std::uint8_t> name;    // the disk or tape name, as stored (16 or 24 bytes)
    std::string id;                    // "AB 2A" on a disk; empty on a tape
    std::vector<DirectoryEntry> entries;
    std::optional<int> blocksFree;     // disks only
    // What made the reader stop early, one sentence each; empty when the
    // directory was read to its end.
    std::vector<std::string> warnings;
};

// A file's contents, load address first as on a disk.
struct FileContents {
    std::vector<std::uint8_t> bytes;
    // Set when the reader stopped where the file stopped making sense: what
    // was wrong; `bytes` then holds what came before it.
    std::string warning;
};

// One image format. Adding a format is one module defining an ImageFormat
// and one line in the table of image_formats.cpp.
struct ImageFormat {
    const char* name;  // "D64"
    // The sizes an image of this format has; empty for one known by its
    // signature.
    std::span<const std::size_t> sizes;
    // The file names of this format, as file dialogs take them and in lower
    // case: "*.d64", several split by ';'.
    const char* patterns;
    // True when the bytes have this format's size or signature.
    bool (*Recognises)(ImageBytes image);
    // Reads the directory of bytes this format Recognises. False, with
    // `error` saying what is wrong, when there is no directory to show.
    bool (*ReadDirectory)(ImageBytes image, std::string_view fileName, ImageDirectory& directory,
                          std::string& error);
    // Reads one entry of the directory ReadDirectory returned. False, with
    // `error` saying what is wrong, when nothing of it can be read.
    bool (*ReadFile)(ImageBytes image, const DirectoryEntry& entry, FileContents& file, std::string& error);
    // True for a container of one file (P00), which has no directory to
    // choose from.
    bool holdsOneFile;
};

// True when the image has one of `sizes`, for a format known by its sizes.
bool HasOneOfSizes(ImageBytes image, std::span<const std::size_t> sizes);

// Every format, in the order they are tried.
std::span<const ImageFormat* const> ImageFormats();

// True when `fileName` (its last part, in any case) has the extension of a
// disk or tape image.
bool IsImageFileName(std::string_view fileName);

// The patterns of every format, split by ';': "*.d64;*.d71;...".
std::string ImageFilePatterns();

// The format whose size or signature the bytes have, or null.
const ImageFormat* FindImageFormat(ImageBytes image);

// What the formats look like, for the message when none fits: "a D64 has
// 174848, ... bytes, ...".
std::string KnownImageSizes();

}  // namespace korpel::images
