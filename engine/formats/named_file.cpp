#include "formats/named_file.h"

#include "formats/format_file.h"
#include "images/image_file.h"
#include "program/program_image.h"

namespace korpel::formats {

bool LoadMeaning(ProgramImage& image, const images::NameMeaning& meaning, Notice& failure, const ShowNotice& warn) {
    using Kind = images::NameMeaning::Kind;
    switch (meaning.kind) {
    case Kind::RawBinary:
        return LoadRawBinary(image, meaning.path, meaning.address.value_or(0), failure);
    case Kind::Format:
    case Kind::CartridgeBanks: {
        std::optional<OpenedFormat> opened = OpenFormatFile(meaning.path, failure);
        if (!opened) return false;
        if (warn)
            for (const Notice& notice : opened->warnings) warn(notice);
        return LoadFormatProgram(image, *opened, meaning.bank, failure);
    }
    case Kind::ImageFile:
    case Kind::ImageDirectory: {
        std::optional<images::OpenedImage> opened = images::OpenImage(meaning.path, failure);
        if (!opened) return false;
        if (warn)
            for (const Notice& notice : images::DirectoryWarnings(*opened)) warn(notice);
        const images::DirectoryEntry* entry = meaning.name ? images::FindEntry(opened->directory, *meaning.name)
                                                           : images::DefaultEntry(*opened);
        if (!entry) {
            failure = images::NoSuchEntry(*opened, meaning.name ? &*meaning.name : nullptr);
            return false;
        }
        return images::LoadImageEntry(image, *opened, *entry, [&](const Notice& n) { failure = n; }, warn);
    }
    case Kind::ProgramFile:
        break;
    }
    return LoadProgram(image, meaning.path, [&](const Notice& n) { failure = n; });
}

bool LoadNamedFile(ProgramImage& image, const std::string& name, Notice& failure, const ShowNotice& warn) {
    return LoadMeaning(image, images::MeaningOfName(name, images::NameSource::StartUp), failure, warn);
}

}  // namespace korpel::formats
