#include "image_directory_dialog.h"

#include "modal_responder.h"

namespace korpel::ui {

using namespace korpel::images;

const DirectoryEntry* ChooseImageEntry(const OpenedImage& image,
                                       const std::vector<std::optional<machines::MachineId>>& given,
                                       std::optional<machines::MachineId>& machine) {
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
    // The first setting is the machine found from the file, then each machine.
    request.optionLabel = "&Machine:";
    request.options.push_back("Found from the File");
    const auto all = machines::Machines();
    for (const machines::Machine& m : all) request.options.push_back(m.title);
    for (const std::optional<machines::MachineId>& m : given) {
        int option = 0;
        for (std::size_t i = 0; m && i < all.size(); ++i)
            if (all[i].id == *m) option = static_cast<int>(i) + 1;
        request.rowOptions.push_back(option);
    }
    int option = 0;
    const std::optional<int> row = classlib::CurrentModalResponder().AskChoiceAndOption(request, option);
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= directory.entries.size()) return nullptr;
    machine.reset();
    if (option >= 1 && static_cast<std::size_t>(option) <= all.size()) machine = all[static_cast<std::size_t>(option) - 1].id;
    return &directory.entries[static_cast<std::size_t>(*row)];
}

}  // namespace korpel::ui
