#include "program_opening.h"

#include "format_opening.h"
#include "formats/named_file.h"
#include "images/image_argument.h"
#include "image_directory_dialog.h"
#include "images/image_file.h"
#include "notice_box.h"

namespace korpel::ui {

using namespace korpel::images;

namespace {

std::optional<OpenedImage> OpenShowingWarnings(const std::string& path) {
    Notice failure;
    std::optional<OpenedImage> image = OpenImage(path, failure);
    if (!image) {
        ShowNoticeBox(failure);
        return std::nullopt;
    }
    for (const Notice& warning : DirectoryWarnings(*image)) ShowNoticeBox(warning);
    return image;
}

bool LoadEntry(const OpenedImage& image, const DirectoryEntry& entry, korpel::ProgramImage& program,
               std::string& status) {
    if (!LoadImageEntry(program, image, entry, ShowNoticeBox, ShowNoticeBox)) return false;
    status = EntryLabel(image, entry);
    return true;
}

// Opens what `meaning` names, showing every fault and warning.
bool OpenMeaning(const NameMeaning& meaning, korpel::ProgramImage& program, std::string& status) {
    if (meaning.kind == NameMeaning::Kind::ProgramFile) {
        status.clear();
        return korpel::LoadProgram(program, meaning.path, ShowNoticeBox);
    }
    if (meaning.kind == NameMeaning::Kind::CartridgeBanks || meaning.kind == NameMeaning::Kind::Format)
        return OpenFormat(meaning, program, status);
    if (meaning.kind == NameMeaning::Kind::RawBinary) {
        Notice failure;
        if (!formats::LoadMeaning(program, meaning, failure, ShowNoticeBox)) {
            ShowNoticeBox(failure);
            return false;
        }
        status = program.FileName;
        return true;
    }
    std::optional<OpenedImage> image = OpenShowingWarnings(meaning.path);
    if (!image) return false;
    if (meaning.kind == NameMeaning::Kind::ImageDirectory) {
        if (image->directory.entries.empty()) {
            ShowNoticeBox({"File Not Found!", "File Error", meaning.path + ": its directory holds no files"});
            return false;
        }
        // A container of one file has no choice to offer.
        const DirectoryEntry* entry = SoleFile(*image);
        if (!entry) entry = ChooseImageEntry(*image);
        return entry && LoadEntry(*image, *entry, program, status);
    }
    const DirectoryEntry* entry =
        meaning.name ? FindEntry(image->directory, *meaning.name) : DefaultEntry(*image);
    if (!entry) {
        ShowNoticeBox(NoSuchEntry(*image, meaning.name ? &*meaning.name : nullptr));
        return false;
    }
    return LoadEntry(*image, *entry, program, status);
}

}  // namespace

bool OpenChosenFile(const std::string& path, korpel::ProgramImage& program, std::string& status) {
    return OpenMeaning(MeaningOfName(path, NameSource::Chosen), program, status);
}

bool OpenStartUpArgument(const std::string& argument, korpel::ProgramImage& program, std::string& status) {
    return OpenMeaning(MeaningOfName(argument, NameSource::StartUp), program, status);
}

}  // namespace korpel::ui
