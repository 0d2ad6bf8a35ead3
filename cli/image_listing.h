#pragma once

#include <string>

#include "command_line.h"

namespace korpel::cli {

// True when korpel-list reads `line`'s operand as a disk or tape image:
// with --dir or --file, or when its extension is an image's.
bool ListsFromImage(const CommandLine& line);

// korpel-list on an image: the directory (--dir) or one file's listing
// (--file NAME, else the first PRG), to `line.output` or standard output.
// Warnings and errors go to standard error, prefixed with `programName`.
// Returns the exit status.
int RunImageListing(const CommandLine& line, const char* programName);

}  // namespace korpel::cli
