#pragma once

// What the image fuzz targets share: a compact input for the disk formats
// and one routine that does with an image all a user can.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "images/disk_image.h"
#include "images/image_file.h"
#include "images/petscii_name.h"
#include "program/program_image.h"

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
// One image of each size is kept from run to run, allocated to exactly that
// size so AddressSanitizer sees any read past it, and only the sectors
// written are cleared again: a run of a large disk is many times faster.
inline images::ImageBytes DiskFromRecords(const images::ImageFormat& format, const std::uint8_t* data,
                                          std::size_t size) {
    static std::map<std::size_t, std::vector<std::uint8_t>> images;
    static std::vector<std::uint8_t>* last = nullptr;
    static std::vector<std::size_t> written;
    if (last)
        for (std::size_t sector : written) std::memset(last->data() + sector * 256, 0, 256);
    written.clear();
    if (size == 0) return {};
    const std::size_t imageSize = format.sizes[data[0] % format.sizes.size()];
    std::vector<std::uint8_t>& image = images[imageSize];
    if (image.empty()) image.assign(imageSize, 0);
    last = &image;
    const std::size_t sectors = imageSize / 256;
    for (std::size_t at = 1; at + 2 <= size;) {
        const std::size_t sector = (data[at] | (data[at + 1] << 8)) % sectors;
        at += 2;
        const std::size_t n = std::min<std::size_t>(256, size - at);
        std::memcpy(image.data() + sector * 256, data + at, n);
        written.push_back(sector);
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
        program::ProgramImage program;
        program::LoadProgramBytes(program, "fuzz", std::move(contents.bytes), {});
    }
}

}  // namespace korpel::fuzz
