#pragma once

#include <optional>
#include <string>

#include "project/project_file.h"

namespace korpel::project {

// Reads a text file a user gives (a project, a label file) whole. A file
// that is no regular file or is larger than any such file can sensibly be
// is refused. On failure returns false with `error` naming the file.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// Reads and parses the project file at `path`.
std::optional<Project> LoadProjectFile(const std::string& path, std::string& error);

}  // namespace korpel::project
