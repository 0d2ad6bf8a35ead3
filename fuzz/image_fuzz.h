#pragma once

// What the image fuzz targets share: a compact input for the disk formats
// and one routine that does with an image all a user can.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "disk_image.h"
#include "image_file.h"
#include "petscii_name.h"
#include "program_image.h"

namespace korpel::fuzz {

inline const images::ImageFormat& FormatNamed(std::string_view name) {
    for (const images::ImageFormat* format : images::ImageFormats())
        if (name == format->name) return *format;
    std::abort();
}

// A disk image from a compact input, so seeds stay small while the fuzzer
// still reaches every sector: the first byte picks one of the format's
// sizes, then come records of a sector number (two bytes, low first, taken
// modulo the sectors) and the 256 bytes to put there; everything else is
// zero. fuzz/make_disk_seed.py writes such records from a real image.
inline std::vector<std::uint8_t> DiskFromRecords(const images::ImageFormat& format, const std::uint8_t* data,
                                                 std::size_t size) {
    if (size == 0) return {};
    const std::size_t imageSize = format.sizes[data[0] % format.sizes.size()];
    std::vector<std::uint8_t> image(imageSize, 0);
    const std::size_t sectors = imageSize / 256;
    for (std::size_t at = 1; at + 2 <= size;) {
        const std::size_t sector = (data[at] | (data[at + 1] << 8)) % sectors;
        at += 2;
        const std::size_t n = std::min<std::size_t>(256, size - at);
        std::memcpy(image.data() + sector * 256, data + at, n);
        at += n;
    }
    return image;
}

// The directory, its lines, every file read and loaded, every name matched
// back: none may read outside the image, hang or crash, and no file may be
// longer than the image could hold.
inline void ExerciseImage(const images::ImageFormat& format, images::ImageBytes image, std::string_view fileName) {
    if (!format.Recognises(image)) return;
    images::ImageDirectory directory;
    std::string error;
    if (!format.ReadDirectory(image, fileName, directory, error)) return;
    images::DirectoryLines(directory);
    for (const images::DirectoryEntry& entry : directory.entries) {
        if (!images::NameMatches(entry.readable, entry)) std::abort();
        images::FileContents contents;
        if (!format.ReadFile(image, entry, contents, error)) continue;
        if (contents.bytes.size() > image.size() + 2) std::abort();
        ProgramImage program;
        LoadProgramBytes(program, "fuzz", std::move(contents.bytes), {});
    }
}

}  // namespace korpel::fuzz
