#include "window_chooser.h"

#include "cartridge_bank_dialog.h"
#include "formats/format_file.h"
#include "image_directory_dialog.h"
#include "images/image_file.h"
#include "input_query.h"
#include "text/address_text.h"

namespace korpel::ui {

const images::DirectoryEntry* WindowChooser::ChooseEntry(const images::OpenedImage& image, program::Notice& failure) {
    if (image.directory.entries.empty()) {
        failure = {"File Not Found!", "File Error", image.path + ": its directory holds no files"};
        return nullptr;
    }
    // A container of one file has no choice to offer.
    if (const images::DirectoryEntry* sole = images::SoleFile(image)) return sole;
    // A file by its image, its name and where its data starts.
    auto key = [&](const images::DirectoryEntry& entry) {
        return image.path + '\0' + entry.readable + '\0' + std::to_string(entry.first);
    };
    std::vector<std::optional<machines::MachineId>> given;
    for (const images::DirectoryEntry& entry : image.directory.entries) {
        const auto kept = fileMachines_.find(key(entry));
        given.push_back(kept == fileMachines_.end() ? std::nullopt : std::optional(kept->second));
    }
    std::optional<machines::MachineId> machine;
    const images::DirectoryEntry* chosen = ChooseImageEntry(image, given, machine);
    if (chosen) {
        entryMachine_ = machine;
        if (machine)
            fileMachines_[key(*chosen)] = *machine;
        else
            fileMachines_.erase(key(*chosen));
    }
    return chosen;
}

bool WindowChooser::ChooseBank(const formats::OpenedFormat& cartridge, std::optional<unsigned>& bank) {
    if (cartridge.AsCartridge()->Banks().size() < 2) return true;
    bank = ChooseCartridgeBank(cartridge);
    return bank.has_value();
}

bool WindowChooser::ChooseLoadAddress(const std::string&, unsigned& address, program::Notice& failure) {
    std::string typed = address_;
    if (!classlib::InputQuery("Open Raw Binary", "Address of the first byte:", typed)) return false;
    std::string why;
    const std::optional<std::uint16_t> parsed = text::ParseAddress(typed, why);
    if (!parsed) {
        failure = {"Invalid Address!", "Open Raw Binary", "'" + typed + "': " + why};
        return false;
    }
    address_ = typed;
    address = *parsed;
    return true;
}

}  // namespace korpel::ui
