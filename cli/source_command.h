#pragma once

#include <string>

namespace korpel {
class ProgramFile;
}

namespace korpel::cli {

struct CommandLine;

// korpel-list --syntax: reads the whole body of `program`, writes its source
// in the dialect asked for to standard output or to -o's file, which is
// replaced only once the source is complete. Returns false with `error`
// naming the file and the reason; then nothing has been put in its place.
bool WriteSourceOutput(const CommandLine& line, ProgramFile& program, std::string& error);

}  // namespace korpel::cli
