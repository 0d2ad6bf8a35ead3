#pragma once

#include <string>

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::cli {

struct CommandLine;

// korpel-list --syntax: writes the source of `program` in the dialect asked
// for to standard output or to -o's file, which is replaced only once the
// source is complete. Returns false with `error` naming the file and the
// reason; then nothing has been put in its place.
bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error);

}  // namespace korpel::cli
