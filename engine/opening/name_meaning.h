#pragma once

#include <optional>
#include <string>

namespace korpel::opening {

// Where a name the user gave comes from; each place has its own reading.
enum class NameSource {
    Chosen,       // the window's file dialog or a drop: an image by its extension, its
                  // directory to choose from; a project by its extension
    ChosenRaw,    // File > Open Raw Binary...: the file's bytes, the address to be chosen
    StartUp,      // the window's start-up argument, a recent file, Reload:
                  // SplitImageArgument, "CART.crt:N", "FILE@$ADDR", a project
    Also,         // --also, a project's program and "also" files: as StartUp, but never a project
    CommandLine,  // korpel-list's operand: an image by its extension or with --file, a raw
                  // binary with --load-address, "-" standard input
};

// What the user gave beside the name: korpel-list's --file, --bank and
// --load-address, korpel-mcp's arguments. They answer the choices a name
// leaves open (see GivenChooser); --file and --load-address also say what
// the name is.
struct GivenChoices {
    std::optional<std::string> file;
    std::optional<unsigned> bank;
    std::optional<unsigned> loadAddress;
};

// What a name the user gave stands for. The kinds that leave a choice open
// (an image's file, a cartridge's bank, a raw binary's address) ask the
// chooser when opened.
struct NameMeaning {
    enum class Kind {
        ProgramFile,     // `path` is read as a program file
        StandardInput,   // korpel-list's "-": a program file on standard input
        ImageFile,       // the file `name` of the image `path`; nothing: its DefaultEntry
        ImageDirectory,  // the image `path`, whose file the chooser picks
        Format,          // a SID tune, cartridge or snapshot by its extension; a
                         // cartridge's bank `bank` (nothing: its lowest)
        CartridgeBanks,  // a format file by its extension whose bank, where it is a
                         // cartridge, the chooser picks
        RawBinary,       // the whole file `path` as the body at `address`; nothing:
                         // the chooser picks the address
        Project,         // a Korpel project (.korpel), which names its program
    };
    Kind kind = Kind::ProgramFile;
    std::string path;
    std::optional<std::string> name;
    std::optional<unsigned> bank;
    std::optional<unsigned> address;
};

// The one reading of a name for the window, korpel-list and korpel-mcp.
NameMeaning MeaningOfName(const std::string& given, NameSource source, const GivenChoices& choices = {});

// How `choices` fail to fit the name `given` as korpel-list reads it, for
// the front end to say in its own words.
enum class ChoiceMisfit {
    None,
    BankOfNoCartridge,  // a bank for what is no cartridge (.crt)
    FileOfAFormat,      // a file of what is a tune, cartridge or snapshot
};
ChoiceMisfit CheckGivenChoices(const std::string& given, const GivenChoices& choices);

// What the program a meaning names is read from, as the JSON listing names
// it: "prg" (a program file, standard input), "raw", the image's or the
// format's extension ("d64", "t64", "sid", "crt", "vsf"; "image" for an
// image by another name), "project" for a project.
std::string FormatName(const NameMeaning& meaning);

// Whether a file name is a project's (.korpel).
bool IsProjectFileName(const std::string& path);

}  // namespace korpel::opening
