#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opening/chooser.h"
#include "opening/name_meaning.h"
#include "program/file_identity.h"
#include "program/notice.h"
#include "program/program_file.h"

namespace korpel::opening {

// How messages call the file a name reads, once more files are joined into
// its memory (`joined`) or not: "the program file", "the image", "the input
// file".
std::string InputName(const NameMeaning& meaning, bool joined);

// The file a name reads: the program file, the image, the format's file; not
// known for standard input.
program::FileIdentity InputIdentity(const NameMeaning& meaning);

// What `meaning` stands for, ready to be read front to back as a program
// file, for the tools that list it: a program file (or standard input)
// streams from where it is; anything else is loaded whole, with the files
// `also` names (as --also reads them) joined into its memory. Warnings go to
// `warn`; on failure returns nothing and `failure` says why.
std::optional<program::ProgramFile> OpenProgramInput(const NameMeaning& meaning, Chooser& chooser,
                                            const std::vector<std::string>& also, const program::ShowNotice& warn,
                                            program::Notice& failure);

// What --dir shows of a name: an image's directory in the C64's layout, a
// tune's or snapshot's header, a cartridge's banks; the file it read and
// how messages call it; the faults that did not stop the reading.
struct NameDirectory {
    std::vector<std::string> lines;
    program::FileIdentity identity;
    std::string input;  // "the image", "the file"
    std::vector<program::Notice> warnings;
};
// On failure returns nothing with `failure` saying why.
std::optional<NameDirectory> ReadNameDirectory(const NameMeaning& meaning, program::Notice& failure);

}  // namespace korpel::opening
