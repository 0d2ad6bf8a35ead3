#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_options.h"
#include "program/program_sha256.h"
#include "project/project_file.h"

namespace korpel::project {

// The program's SHA-256, as the project's sha256 statement keeps it.
using korpel::program::ProgramSha256;

// Whether the program has changed since the project was saved: the project
// keeps a SHA-256 and the program's differs.
bool ProgramChanged(const Project& project, int loadAddress, std::span<const std::uint8_t> body);

// Where the project's program is: its name taken relative to the folder of
// `projectPath` unless it is absolute (IMAGE:NAME alike, by its image).
std::string ProgramPath(std::string_view projectPath, std::string_view program);

// Where the project's "also" files are, each as ProgramPath finds the program.
std::vector<std::string> AlsoPaths(const Project& project, std::string_view projectPath);

// How the project file names `programPath`: by its name alone when it lies
// in the project file's folder, otherwise by its absolute path.
std::string ProgramNameFor(std::string_view projectPath, std::string_view programPath);

// The listing options that show the project on its program (the analysed
// listing with the project's CPU, marks, names, comments and notes; the
// columns stay as `options` has them). A mark, entry, comment or note
// outside the body is an error naming `fileName` and the line; when the
// program has changed since the project was saved (`changed`), it is
// dropped instead, with a warning.
// `fitted`, when given, receives the project less what was dropped.
bool ApplyProject(const Project& project, std::string_view fileName, int loadAddress, std::int64_t bodyLength,
                  bool changed, listing::ListingOptions& options, std::vector<std::string>& warnings, std::string& error,
                  Project* fitted = nullptr);

// The warnings for the project's operand forms that the analysis could not
// write (its `refused`), each naming `fileName` and the form's line:
// "hello.korpel:7: the operand form "WHITE" at $0810 is refused: WHITE is
// $01, not the operand's $05".
std::vector<std::string> RefusedFormWarnings(const Project& project, std::string_view fileName,
                                             const std::vector<analysis::RefusedForm>& refused);

// The same without the checks, for a project whose every address is known
// to lie in the body (one edited in the window).
void PutProjectOptions(const Project& project, listing::ListingOptions& options);

}  // namespace korpel::project
