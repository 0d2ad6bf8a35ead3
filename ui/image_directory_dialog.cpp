#include "image_directory_dialog.h"

#include "modal_responder.h"

namespace korpel::ui {

using namespace korpel::images;

const DirectoryEntry* ChooseImageEntry(const OpenedImage& image) {
    const ImageDirectory& directory = image.directory;
    classlib::ListChoiceRequest request;
    const std::size_t slash = image.path.rfind('/');
    request.caption = "Open from " + (slash == std::string::npos ? image.path : image.path.substr(slash + 1));
    request.heading = HeaderLine(directory);
    for (const DirectoryEntry& entry : directory.entries) request.rows.push_back(EntryLine(entry));
    request.footing = BlocksFreeLine(directory).value_or("");
    const DirectoryEntry* first = FirstProgram(directory);
    request.selected = first ? static_cast<int>(first - directory.entries.data()) : 0;
    request.fixedPitch = true;
    const std::optional<int> row = classlib::CurrentModalResponder().AskChoice(request);
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= directory.entries.size()) return nullptr;
    return &directory.entries[static_cast<std::size_t>(*row)];
}

}  // namespace korpel::ui
