#pragma once

#include <optional>
#include <string>

namespace korpel::images {

// A file of an image named by its path and "IMAGE:NAME".
struct ImageArgument {
    std::string image;
    std::optional<std::string> name;  // nothing: the first PRG
};

// Reads a name as the window's start-up argument names an image's file. An
// existing file is taken whole: an image when its extension is one,
// otherwise nothing (a program file). Failing that, "IMAGE:NAME" names the
// file NAME of the existing image IMAGE, split at the first ':' that leaves
// one. Anything else is nothing, so it is opened, and refused, as a program
// file.
std::optional<ImageArgument> SplitImageArgument(const std::string& argument);

}  // namespace korpel::images
