#pragma once

#include <optional>

#include "command_line.h"
#include "program/notice.h"
#include "program/program_file.h"

namespace korpel::cli {

// True when korpel-list reads `line`'s operand through the format readers:
// a tune, cartridge or snapshot by its name, a raw binary (--load-address),
// or any operand with files to join (--also).
bool ListsFromFormat(const CommandLine& line);

// korpel-list --dir on a tune, cartridge or snapshot: its header's fields
// (a cartridge's packets too). Returns the exit status.
int RunFormatDirectory(const CommandLine& line, const char* programName);

// The program to list, in memory: the format's code with its facts, the
// --also files laid into it. Warnings go to `warn`; on failure returns
// nothing and `failure` says why.
std::optional<ProgramFile> OpenFormatProgram(const CommandLine& line, const ShowNotice& warn, Notice& failure);

}  // namespace korpel::cli
