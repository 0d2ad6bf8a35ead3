#pragma once

#include <optional>
#include <string>

namespace korpel::images {

// A file of an image named on the command line.
struct ImageArgument {
    std::string image;
    std::optional<std::string> name;  // nothing: the first PRG
};

// Reads the window's start-up argument. An existing file is taken whole: an
// image when its extension is one, otherwise nothing (a program file).
// Failing that, "IMAGE:NAME" names the file NAME of the existing image
// IMAGE, split at the first ':' that leaves one. Anything else is nothing,
// so it is opened, and refused, as a program file.
std::optional<ImageArgument> SplitImageArgument(const std::string& argument);

// Where a name the user gave comes from; each place has its own reading.
enum class NameSource {
    Chosen,       // the window's file dialog or a drop: an image by its extension
    StartUp,      // the window's start-up argument, a recent file, Reload, --also:
                  // SplitImageArgument, "CART.crt:N", "FILE@$ADDR"
    CommandLine,  // korpel-list's operand: an image by its extension or with --file
};

// What a name the user gave stands for.
struct NameMeaning {
    enum class Kind {
        ProgramFile,     // `path` is read as a program file
        ImageFile,       // the file `name` of the image `path`; nothing: its DefaultEntry
        ImageDirectory,  // the image `path`, whose directory is shown to choose from
                         // (a container of one file has none: its SoleFile opens)
        Format,          // a SID tune, cartridge or snapshot by its extension; a
                         // cartridge's bank `bank` (nothing: its lowest)
        CartridgeBanks,  // the cartridge `path`, whose banks are shown to choose from
        RawBinary,       // the whole file `path` as the body at `address`
    };
    Kind kind = Kind::ProgramFile;
    std::string path;
    std::optional<std::string> name;
    std::optional<unsigned> bank;
    std::optional<unsigned> address;
};

// The one reading of a name for the window and korpel-list alike.
// `imageFile`, `bank` and `loadAddress` are korpel-list's --file NAME,
// --bank=N and --load-address=ADDR; the window has none.
NameMeaning MeaningOfName(const std::string& given, NameSource source,
                          const std::optional<std::string>& imageFile = std::nullopt,
                          std::optional<unsigned> bank = std::nullopt,
                          std::optional<unsigned> loadAddress = std::nullopt);

}  // namespace korpel::images
