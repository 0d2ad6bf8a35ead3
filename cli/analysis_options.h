#pragma once

#include <string>
#include <string_view>

namespace korpel::cli {

struct CommandLine;

// Applies one of korpel-list's analysis options, by long name without "--"
// (analyze, entry, code, data, sprites, sprites-mc, chars, chars-mc, cpu,
// labels), with its value. On a bad value returns false
// with `error` saying what is wrong.
bool ApplyAnalysisOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error);

// Checks what only the whole command line shows: hints and --labels need
// --analyze.
bool CheckAnalysisOptions(const CommandLine& line, std::string& error);

}  // namespace korpel::cli
