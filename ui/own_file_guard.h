#pragma once

#include <string>

#include "program/program_image.h"

namespace korpel::ui {

// Whether `path` reaches the file the loaded program was read from (its
// program file or the image that holds it), however it is named: a link,
// another path, a hard link. Then a box says so, and the caller writes
// nothing.
bool RefusedAsOwnFile(const korpel::program::ProgramImage& program, const std::string& path);

}  // namespace korpel::ui
