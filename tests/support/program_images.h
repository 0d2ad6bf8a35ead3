#pragma once

#include <string>
#include <utility>

#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel::test {

// A program as loading a file `name` gives it: `body` after the two bytes of
// its load address.
inline ProgramImage ImageOf(int loadAddress, Bytes body, std::string name = "demo.prg") {
    ProgramImage image;
    image.FileName = std::move(name);
    image.LoadAddress = loadAddress;
    image.FileSize = static_cast<std::int64_t>(body.size()) + 2;
    image.Body = std::move(body);
    return image;
}

}  // namespace korpel::test
