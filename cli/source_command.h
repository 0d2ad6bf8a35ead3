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
// The text written is left in `text` when given.
bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error,
                       std::string* text = nullptr);

// korpel-list --verify: assembles `source` with its first line's command and
// says on standard error whether that gives back the program file. The exit
// status: 0 when it does, 1 when not, 3 when the assembler is not installed.
int ReportVerification(const CommandLine& line, const program::ProgramImage& program, const std::string& source);

}  // namespace korpel::cli
