#pragma once

#include <optional>
#include <string>

#include "opening/name_meaning.h"
#include "program/notice.h"

namespace korpel::images {
struct DirectoryEntry;
struct OpenedImage;
}  // namespace korpel::images

namespace korpel::formats {
struct OpenedFormat;
}

namespace korpel::opening {

// Where opening a name needs a choice a person makes: the window's chooser
// shows its dialogs, korpel-list's and korpel-mcp's answer from what was
// given with the name (GivenChooser).
class Chooser {
public:
    virtual ~Chooser() = default;
    // The file of `image` to open. Null when none is taken: `failure` then
    // says why, or stays empty when the person cancelled.
    virtual const images::DirectoryEntry* ChooseEntry(const images::OpenedImage& image, program::Notice& failure) = 0;
    // The bank of the cartridge `cartridge` to open in `bank` (nothing: its
    // lowest). False when the person cancelled.
    virtual bool ChooseBank(const formats::OpenedFormat& cartridge, std::optional<unsigned>& bank) = 0;
    // The address the first byte of the raw binary `path` goes to. False
    // when none is taken: `failure` then says why, or stays empty when the
    // person cancelled.
    virtual bool ChooseLoadAddress(const std::string& path, unsigned& address, program::Notice& failure) = 0;
};

// Answers from the choices given: the image's file `file` names (else the
// one it opens as when none is named), the bank given (else the lowest),
// the load address given.
class GivenChooser : public Chooser {
public:
    explicit GivenChooser(GivenChoices choices = {}) : choices_(std::move(choices)) {}

    const images::DirectoryEntry* ChooseEntry(const images::OpenedImage& image, program::Notice& failure) override;
    bool ChooseBank(const formats::OpenedFormat& cartridge, std::optional<unsigned>& bank) override;
    bool ChooseLoadAddress(const std::string& path, unsigned& address, program::Notice& failure) override;

private:
    GivenChoices choices_;
};

// The file of `image` that `pattern` names, else (null) the one it opens as
// when none is named (images::DefaultEntry); null, with `failure` saying so,
// where there is none.
const images::DirectoryEntry* NamedEntry(const images::OpenedImage& image, const std::optional<std::string>& pattern,
                                         program::Notice& failure);

}  // namespace korpel::opening
