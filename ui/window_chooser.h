#pragma once

#include <map>
#include <optional>
#include <string>

#include "machines/machines.h"
#include "opening/chooser.h"

namespace korpel::ui {

// The window's answers to what opening a name leaves open, each a dialog:
// the directory of an image (none for a container of one file), the banks
// of a cartridge (none for one bank), the address of a raw binary's first
// byte (the last one given offered again).
class WindowChooser : public opening::Chooser {
public:
    const images::DirectoryEntry* ChooseEntry(const images::OpenedImage& image, program::Notice& failure) override;
    bool ChooseBank(const formats::OpenedFormat& cartridge, std::optional<unsigned>& bank) override;
    bool ChooseLoadAddress(const std::string& path, unsigned& address, program::Notice& failure) override;

    // The machine given in the image's directory to the file chosen since
    // the last ForgetEntryMachine; none: found from the file. Each file of
    // an image keeps the machine given it for as long as the window is open.
    std::optional<machines::MachineId> EntryMachine() const { return entryMachine_; }
    void ForgetEntryMachine() { entryMachine_.reset(); }

private:
    std::string address_ = "$C000";  // the last one given
    std::optional<machines::MachineId> entryMachine_;
    std::map<std::string, machines::MachineId> fileMachines_;  // by image path, file name and first block
};

}  // namespace korpel::ui
