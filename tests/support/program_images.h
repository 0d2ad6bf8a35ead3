#pragma once

#include <string>
#include <utility>

#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel::test {

// A program as loading a file `name` gives it: `body` after the two bytes of
// its load address.
inline program::ProgramImage ImageOf(int loadAddress, Bytes body, std::string name = "demo.prg") {
    program::ProgramImage image;
    image.FileName = std::move(name);
    image.LoadAddress = loadAddress;
    image.FileSize = static_cast<std::int64_t>(body.size()) + 2;
    image.Body = std::move(body);
    return image;
}

// A program file as it lies on disk: its load address (-1 when the file is
// shorter than one) and the body after it.
struct ProgramFile {
    int load = -1;
    Bytes body;
};

inline ProgramFile ReadProgramFile(const std::string& path) {
    const std::string file = ReadAll(path);
    if (file.size() < 2) return {};
    return {static_cast<std::uint8_t>(file[0]) | static_cast<std::uint8_t>(file[1]) << 8, Bytes(file.begin() + 2, file.end())};
}

}  // namespace korpel::test
