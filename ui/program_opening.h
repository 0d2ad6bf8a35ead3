#pragma once

#include <string>

#include "program/program_image.h"

namespace korpel::ui {

// Opens `path` as File > Open... does: a program file is loaded as ever; a
// disk or tape image (by its extension) shows its directory and loads the
// file chosen there. True when a program was loaded; `status` is then what
// the status bar shows: "IMAGE:NAME", or empty for a program file.
bool OpenChosenFile(const std::string& path, korpel::ProgramImage& program, std::string& status);

// Opens the start-up argument: a program file, an image (its first PRG) or
// "IMAGE:NAME" (its first file NAME matches); see SplitImageArgument.
bool OpenStartUpArgument(const std::string& argument, korpel::ProgramImage& program, std::string& status);

}  // namespace korpel::ui
