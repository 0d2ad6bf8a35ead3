#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opening/chooser.h"
#include "opening/name_meaning.h"
#include "program/notice.h"
#include "program/program_image.h"
#include "project/project_file.h"

namespace korpel::opening {

// Loads what `meaning` stands for, asking `chooser` what the name leaves
// open: a program file (or standard input), a file of an image, a tune, a
// cartridge's bank, a snapshot, a raw binary; not a project (see Open).
// Warnings go to `warn`. On failure `image` is as it was and `failure` says
// why, or stays empty where a person cancelled a choice.
bool OpenMeaning(program::ProgramImage& image, const NameMeaning& meaning, Chooser& chooser, program::Notice& failure,
                 const program::ShowNotice& warn);

// The same for a name as --also reads it (NameSource::Also), which leaves no
// choice open: what --also, a project's program and its "also" lines take.
bool OpenNamedFile(program::ProgramImage& image, const std::string& name, program::Notice& failure, const program::ShowNotice& warn);

// Loads each of `names` as OpenNamedFile does and joins them into `image`'s
// memory after it (formats::JoinMemory), as --also and a project's "also"
// statements do. On failure `image` is as it was and `failure` says which
// file and why.
bool JoinNamedFiles(program::ProgramImage& image, const std::vector<std::string>& names, const program::ShowNotice& warn,
                    program::Notice& failure);

// A project file read: the project, its program as --also reads a name, and
// its "also" files, each relative to the project's folder.
struct ProjectProgram {
    project::Project project;
    NameMeaning program;
    std::vector<std::string> also;
};
// On failure returns nothing with `failure` naming the file and the fault.
std::optional<ProjectProgram> ReadProject(const std::string& path, program::Notice& failure);

// What a name opened to: a program, and where the name was a project's, the
// project, whose program it is with its "also" files joined.
struct Opened {
    program::ProgramImage program;
    std::optional<project::Project> project;
};

// Opens what `meaning` stands for, a project as well, as OpenMeaning does.
bool Open(Opened& opened, const NameMeaning& meaning, Chooser& chooser, program::Notice& failure, const program::ShowNotice& warn);

}  // namespace korpel::opening
