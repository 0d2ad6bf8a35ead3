#pragma once

#include <string>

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

private:
    std::string address_ = "$C000";  // the last one given
};

}  // namespace korpel::ui
