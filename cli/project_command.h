#pragma once

#include <functional>
#include <optional>
#include <string>

#include "project/project_file.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::cli {

struct CommandLine;

// Once the program is read: the project's marks, names, comments and notes,
// and the names of --import-labels, in the listing options. A program that
// differs from the one the project was saved with is a warning, and so is
// each mark that no longer fits it.
bool ApplyProjectAndLabels(CommandLine& line, const std::optional<project::Project>& project,
                           const program::ProgramImage& program, const std::function<void(const std::string&)>& warn,
                           std::string& error);

}  // namespace korpel::cli
