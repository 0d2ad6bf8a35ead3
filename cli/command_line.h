#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emulation_options.h"
#include "listing/listing_writer.h"
#include "picture_command.h"

namespace korpel::cli {

struct CommandLine {
    enum class Action { List, Help, Version };
    Action action = Action::List;
    listing::ListingOptions listing;
    bool comments = true;
    std::string output;   // empty: standard output
    std::string program;  // as typed; with --dir or --file an image
    bool directory = false;                // --dir: print the image's directory
    std::optional<std::string> imageFile;  // --file NAME: the image's file to list
    std::string labels;   // --labels: where the VICE label file goes, empty for none
    bool hinted = false;  // --entry, --code or --data given
    std::string syntax;   // --syntax: the dialect of the source to write; empty for the listing
    bool verify = false;  // --verify: assemble the source written and compare it with the program
    bool html = false;    // --html: the listing as an HTML page
    bool json = false;    // --json: the analysed listing as one JSON document
    bool columns = false; // --no-addresses or --no-raw-bytes given
    PictureLine picture;  // --picture and its options
    std::string project;       // --project: the project file, which names the program
    std::string importLabels;  // --import-labels: a VICE label file whose names to use
    EmulationOptions emulation;  // --run, --unpack, --trace-run and their options
    std::optional<unsigned> bank;               // --bank: the cartridge's bank to list
    std::optional<std::uint16_t> loadAddress;   // --load-address: PROGRAM is a raw binary there
    std::vector<std::string> also;              // --also: more files into the same memory
};

// Reads the arguments after the program name with getopt_long: options and
// the operand in any order, long options abbreviated where unambiguous, "--"
// ends the options, "-o FILE", "-oFILE", "--output FILE", "--output=FILE".
// On a usage error returns false with `error` saying what is wrong. Uses
// getopt's global state, so one thread at a time.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// The --help text, built from the same table as the parser.
std::string UsageText();

// The --version text: the version, the copyright and the terms.
std::string VersionText(const std::string& version);

}  // namespace korpel::cli
