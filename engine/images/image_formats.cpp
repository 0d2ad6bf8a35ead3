// The table of image formats. A new format is one module defining its
// ImageFormat and one line here.
#include <algorithm>
#include <array>
#include <cctype>
#include <fnmatch.h>

#include "images/disk_image.h"
#include "text/names.h"

namespace korpel::images {

extern const ImageFormat kD64Format;
extern const ImageFormat kD71Format;
extern const ImageFormat kD81Format;
extern const ImageFormat kT64Format;
extern const ImageFormat kP00Format;

namespace {

// The signatures first, so a P00 is never taken for a T64 ("C64File"
// against "C64 tape"); the disks are told apart by their sizes.
const std::array<const ImageFormat*, 5> kFormats{
    &kP00Format,
    &kT64Format,
    &kD64Format,
    &kD71Format,
    &kD81Format,
};

// The type names in the order of the DOS codes, then the one for a code
// DOS does not know.
constexpr const char* kTypeNames[] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM", "???"};

}  // namespace

const char* FileTypeName(FileType type) { return kTypeNames[static_cast<int>(type)]; }

std::span<const ImageFormat* const> ImageFormats() { return kFormats; }

namespace {

// Calls `visit` with each pattern of every format until it returns true.
template <typename Visit>
bool AnyPattern(Visit visit) {
    for (const ImageFormat* format : kFormats) {
        std::string_view patterns = format->patterns;
        while (!patterns.empty()) {
            const std::size_t semicolon = std::min(patterns.find(';'), patterns.size());
            if (visit(std::string(patterns.substr(0, semicolon)))) return true;
            patterns.remove_prefix(std::min(semicolon + 1, patterns.size()));
        }
    }
    return false;
}

}  // namespace

bool IsImageFileName(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string name = text::Lower(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    return AnyPattern([&](const std::string& pattern) { return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0; });
}

std::string ImageFilePatterns() {
    std::string all;
    AnyPattern([&](const std::string& pattern) {
        all += (all.empty() ? "" : ";") + pattern;
        return false;
    });
    return all;
}

bool HasOneOfSizes(ImageBytes image, std::span<const std::size_t> sizes) {
    return std::find(sizes.begin(), sizes.end(), image.size()) != sizes.end();
}

const ImageFormat* FindImageFormat(ImageBytes image) {
    for (const ImageFormat* format : kFormats)
        if (format->Recognises(image)) return format;
    return nullptr;
}

std::string KnownImageSizes() {
    std::string sizes;
    std::string signatures;
    for (const ImageFormat* format : kFormats) {
        if (format->sizes.empty()) {
            signatures += (signatures.empty() ? "" : " or ") + std::string(format->name);
            continue;
        }
        sizes += (sizes.empty() ? "a " : ", a ") + std::string(format->name) + " has ";
        for (std::size_t i = 0; i < format->sizes.size(); ++i)
            sizes += (i == 0 ? "" : i + 1 == format->sizes.size() ? " or " : ", ") + std::to_string(format->sizes[i]);
        sizes += " bytes";
    }
    return sizes + (signatures.empty() ? "" : "; a " + signatures + " begins with its signature");
}

}  // namespace korpel::images
