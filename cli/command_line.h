#pragma once

#include <string>
#include <vector>

#include "listing_writer.h"

namespace korpel::cli {

struct CommandLine {
    enum class Action { List, Help, Version };
    Action action = Action::List;
    ListingOptions listing;
    bool comments = true;
    std::string output;   // empty: standard output
    std::string program;  // as typed
    std::string labels;   // --labels: where the VICE label file goes, empty for none
    bool hinted = false;  // --entry, --code or --data given
};

// Reads the arguments after the program name, GNU style: options and the
// operand in any order, "--" ends the options, "-o FILE", "-oFILE",
// "--output FILE" and "--output=FILE". On a usage error returns false with
// `error` saying what is wrong.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

extern const char* const kUsage;

}  // namespace korpel::cli
