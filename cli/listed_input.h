#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "opening/name_meaning.h"
#include "program/notice.h"
#include "program/program_file.h"
#include "project/project_file.h"

namespace korpel::cli {

// What korpel-list's operand, --file, --bank and --load-address give the
// opening of a name.
opening::GivenChoices GivenChoicesOf(const CommandLine& line);

// What korpel-list reads: the operand as it reads names, or the program the
// project of --project names; the files joined into its memory (the
// project's "also" files, then those of --also); the project.
struct ListedInput {
    opening::NameMeaning meaning;
    std::vector<std::string> also;
    std::optional<project::Project> project;
};
// False, with `error` saying why, when the project cannot be read.
bool ReadListedInput(const CommandLine& line, ListedInput& input, std::string& error);

// The program to list, ready to be read front to back. No output (the
// listing, the label file, the unpacked program, standard output) may be one
// of the files joined. Warnings go to `warn`;
// on failure returns nothing and `failure` says why.
std::optional<program::ProgramFile> OpenListedProgram(const CommandLine& line, const ListedInput& input, const program::ShowNotice& warn,
                                             program::Notice& failure);

// korpel-list --dir: an image's directory in the C64's layout, a tune's or
// snapshot's header, a cartridge's banks, to `line.output` or standard
// output. Warnings and errors go to standard error, prefixed with
// `programName`. Returns the exit status.
int RunDirectory(const CommandLine& line, const char* programName);

}  // namespace korpel::cli
