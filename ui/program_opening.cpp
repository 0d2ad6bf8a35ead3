#include "program_opening.h"

#include "format_opening.h"
#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "formats/named_file.h"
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
    if (formats::FormatOfName(path) != formats::FormatKind::None) return OpenChosenFormat(path, program, status);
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
    const DirectoryEntry* entry = ChooseImageEntry(*image);
    return entry && LoadEntry(*image, *entry, program, status);
}

bool OpenStartUpArgument(const std::string& argument, korpel::ProgramImage& program, std::string& status) {
    // "FILE@$ADDR" is a raw binary, as Open Raw Binary... names it.
    std::string error;
    const std::optional<formats::AlsoFile> named = formats::ParseAlsoFile(argument, error);
    if (!named) {
        ShowNoticeBox({"Failed to Open!", "File Error", error});
        return false;
    }
    Notice failure;
    if (!formats::LoadNamedFile(program, named->name, named->rawAddress, failure, ShowNoticeBox)) {
        ShowNoticeBox(failure);
        return false;
    }
    // A program file goes by its own name; the rest by their label.
    status = program.FileName == argument && formats::FormatOfName(argument) == formats::FormatKind::None
                 ? std::string()
                 : program.FileName;
    return true;
}

}  // namespace korpel::ui
