#pragma once

#include <string>

#include "program/program_image.h"

namespace korpel::program {

// Why `path` must not be written while `program` is loaded: it reaches the
// file the program was read from (its program file or the image that holds
// it), however it is named (a link, another path, a hard link). Empty when
// it may be written.
std::string OwnFileFault(const ProgramImage& program, const std::string& path);

}  // namespace korpel::program
