#pragma once

#include <string>

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::cli {

struct CommandLine;

// korpel-list --run: runs `program` and writes the run report to standard
// output or -o's file. Returns false with `error` when the report could not
// be written or there is nothing to run.
bool WriteRunReport(const CommandLine& line, const program::ProgramImage& program, std::string& error);

// korpel-list --unpack: puts the unpacked program in `program`'s place, with
// the header line and its entry in the listing options, and writes
// --save-program's file. Returns false with `error` (naming the file and why)
// when it is not packed or did not finish; then nothing has been written.
bool UnpackForListing(CommandLine& line, program::ProgramImage& program, std::string& error);

// --trace-run: adds what running the program found to the analysis.
void TraceForListing(CommandLine& line, const program::ProgramImage& program);

}  // namespace korpel::cli
