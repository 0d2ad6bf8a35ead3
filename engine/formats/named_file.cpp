#include "formats/named_file.h"

#include "formats/format_file.h"
#include "image_argument.h"
#include "image_file.h"
#include "program_image.h"

namespace korpel::formats {

bool LoadNamedFile(ProgramImage& image, const std::string& name, std::optional<unsigned> rawAddress,
                   Notice& failure, const ShowNotice& warn) {
    if (rawAddress) return LoadRawBinary(image, name, *rawAddress, failure);
    if (const std::optional<FormatArgument> format = SplitFormatArgument(name)) {
        std::optional<OpenedFormat> opened = OpenFormatFile(format->path, failure);
        if (!opened) return false;
        if (warn)
            for (const Notice& notice : opened->warnings) warn(notice);
        return LoadFormatProgram(image, *opened, format->bank, failure);
    }
    if (const std::optional<images::ImageArgument> named = images::SplitImageArgument(name)) {
        std::optional<images::OpenedImage> opened = images::OpenImage(named->image, failure);
        if (!opened) return false;
        if (warn)
            for (const Notice& notice : images::DirectoryWarnings(*opened)) warn(notice);
        const images::DirectoryEntry* entry = named->name ? images::FindEntry(opened->directory, *named->name)
                                                          : images::FirstProgram(opened->directory);
        if (!entry) {
            failure = images::NoSuchEntry(*opened, named->name ? &*named->name : nullptr);
            return false;
        }
        return images::LoadImageEntry(image, *opened, *entry, [&](const Notice& n) { failure = n; }, warn);
    }
    return LoadProgram(image, name, [&](const Notice& n) { failure = n; });
}

}  // namespace korpel::formats
