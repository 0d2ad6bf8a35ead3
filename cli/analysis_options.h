#pragma once

#include <string>
#include <string_view>

namespace korpel::cli {

struct CommandLine;

// The analysis options of korpel-list, by long name without "--":
// analyze, entry, code, data, cpu, labels.
bool IsAnalysisOption(std::string_view name);
// Whether the option takes a value.
bool AnalysisOptionTakesValue(std::string_view name);

// Applies one analysis option with its value. On a bad value returns false
// with `error` saying what is wrong.
bool ApplyAnalysisOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error);

// Checks what only the whole command line shows: hints and --labels need
// --analyze.
bool CheckAnalysisOptions(const CommandLine& line, std::string& error);

}  // namespace korpel::cli
