#pragma once

#include <string>

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::cli {

struct CommandLine;

// korpel-list --json: writes the analysed listing of `program` as one JSON
// document to standard output or to -o's file (as it is made, in flat
// memory), which is replaced only once the document is complete; `format` names what the program was read from
// (opening::FormatName). Returns false with `error` naming the file and
// the reason.
bool WriteJsonOutput(const CommandLine& line, const program::ProgramImage& program, const std::string& format,
                     std::string& error);

}  // namespace korpel::cli
