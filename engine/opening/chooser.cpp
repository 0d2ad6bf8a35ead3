#include "opening/chooser.h"

#include "formats/format_file.h"
#include "images/image_file.h"

namespace korpel::opening {

const images::DirectoryEntry* NamedEntry(const images::OpenedImage& image, const std::optional<std::string>& pattern,
                                         program::Notice& failure) {
    const images::DirectoryEntry* entry =
        pattern ? images::FindEntry(image.directory, *pattern) : images::DefaultEntry(image);
    if (!entry) failure = images::NoSuchEntry(image, pattern ? &*pattern : nullptr);
    return entry;
}

const images::DirectoryEntry* GivenChooser::ChooseEntry(const images::OpenedImage& image, program::Notice& failure) {
    return NamedEntry(image, choices_.file, failure);
}

bool GivenChooser::ChooseBank(const formats::OpenedFormat&, std::optional<unsigned>& bank) {
    bank = choices_.bank;
    return true;
}

bool GivenChooser::ChooseLoadAddress(const std::string& path, unsigned& address, program::Notice& failure) {
    if (!choices_.loadAddress) {
        failure = {"Failed to Open!", "File Error", path + ": no load address was given for the raw binary"};
        return false;
    }
    address = *choices_.loadAddress;
    return true;
}

}  // namespace korpel::opening
