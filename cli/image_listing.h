#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "program/notice.h"
#include "program/program_file.h"

namespace korpel::cli {

// True when korpel-list reads `line`'s operand as a disk or tape image:
// with --dir or --file, or when its extension is an image's.
bool ListsFromImage(const CommandLine& line);

// korpel-list --dir: the image's directory in the C64's layout, to
// `line.output` or standard output. Warnings and errors go to standard
// error, prefixed with `programName`. Returns the exit status.
int RunImageDirectory(const CommandLine& line, const char* programName);

// Writes `lines` to `line.output` or standard output, refusing an output
// that is the input file `identity` (named `input` in the message).
int WriteDirectoryLines(const CommandLine& line, const char* programName, const std::vector<std::string>& lines,
                        const ProgramFile::Identity& identity, const std::string& input);

// The file of the image that --file names (else its first PRG), to be
// listed as a program file is, named "IMAGE:NAME". Faults that cut the
// directory or the file short go to `warn`; on failure returns nothing and
// `failure` says why.
std::optional<ProgramFile> OpenImageProgram(const CommandLine& line, const ShowNotice& warn, Notice& failure);

}  // namespace korpel::cli
