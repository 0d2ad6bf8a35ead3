#include "program_opening.h"

#include "image_argument.h"
#include "image_directory_dialog.h"
#include "image_file.h"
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

}  // namespace

bool OpenChosenFile(const std::string& path, korpel::ProgramImage& program, std::string& status) {
    if (!IsImageFileName(path)) {
        status.clear();
        return korpel::LoadProgram(program, path, ShowNoticeBox);
    }
    std::optional<OpenedImage> image = OpenShowingWarnings(path);
    if (!image) return false;
    if (image->directory.entries.empty()) {
        ShowNoticeBox({"File Not Found!", "File Error", path + ": its directory holds no files"});
        return false;
    }
    // A container of one file has no choice to offer.
    const DirectoryEntry* entry = SoleFile(*image);
    if (!entry) entry = ChooseImageEntry(*image);
    return entry && LoadEntry(*image, *entry, program, status);
}

bool OpenStartUpArgument(const std::string& argument, korpel::ProgramImage& program, std::string& status) {
    const std::optional<ImageArgument> named = SplitImageArgument(argument);
    if (!named) {
        status.clear();
        return korpel::LoadProgram(program, argument, ShowNoticeBox);
    }
    std::optional<OpenedImage> image = OpenShowingWarnings(named->image);
    if (!image) return false;
    const DirectoryEntry* entry =
        named->name ? FindEntry(image->directory, *named->name) : DefaultEntry(*image);
    if (!entry) {
        ShowNoticeBox(NoSuchEntry(*image, named->name ? &*named->name : nullptr));
        return false;
    }
    return LoadEntry(*image, *entry, program, status);
}

}  // namespace korpel::ui
