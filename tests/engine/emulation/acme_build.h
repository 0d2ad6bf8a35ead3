#pragma once

// Assembles a test program with ACME in a temporary directory.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace korpel::test {

inline bool AcmeInstalled() { return std::system("command -v acme >/dev/null 2>&1") == 0; }

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Assembles `source` (a file of the packers folder) with `defines` ("-DNAME=1 ...")
// in `dir`, where its !binary files wait; the program file's bytes, or
// nothing when ACME failed.
inline std::optional<Bytes> AssemblePacker(const TempDir& dir, const std::string& source, const std::string& defines = "") {
    const std::string from = std::string(KORPEL_SOURCE_DIR) + "/tests/engine/emulation/packers/" + source;
    const std::string copy = dir.File(source);
    std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string out = dir.File(source + ".prg");
    const std::string command = "cd '" + dir.Path().string() + "' && acme " + defines + " -f cbm -o '" + out + "' '" +
                                copy + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return ReadFileBytes(out);
}

}  // namespace korpel::test

namespace korpel::test {

// Assembles `text` (ACME source with its own origin) into a program file.
inline std::optional<Bytes> AssembleText(const TempDir& dir, const std::string& text) {
    const std::string source = dir.File("program.s");
    std::ofstream(source) << text;
    const std::string out = dir.File("program.prg");
    const std::string command = "acme -f cbm -o '" + out + "' '" + source + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return ReadFileBytes(out);
}

}  // namespace korpel::test
