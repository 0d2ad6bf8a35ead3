#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_options.h"
#include "program/program_image.h"
#include "project/project_file.h"

namespace korpel::project {

// How the changed program is said: as a line of a tool's warnings, naming
// the project ("hello.korpel: hello.prg has changed since the project was
// saved"), or as a sentence of the window's notice ("hello.prg has changed
// since the project was saved.").
enum class ChangedWording { Line, Sentence };

// Whether the comments and notes inside instructions are found while the
// project is opened, by an analysis with the options it gives, or left to a
// caller that finds them in the map of the listing it makes.
enum class TextsInside { FoundNow, LeftToTheListing };

// What opening a project over its program has to say, in this order.
struct ProjectOpeningWarnings {
    std::string changed;                // the program has changed since the save, or empty
    std::vector<std::string> applied;   // what ApplyProject dropped or said
    std::vector<std::string> inside;    // comments and notes inside instructions, when found now
};

// The steps of opening `project` (named `projectName`) over `program`:
// whether the program has changed, ApplyProject into `options`, then (when
// `texts` says so) the comments and notes inside the instructions of that
// listing. Returns false with `error` when ApplyProject fails; `warnings`
// then holds what was said until then.
bool OpenProjectOver(const Project& project, std::string_view projectName, const program::ProgramImage& program,
                     ChangedWording wording, TextsInside texts, listing::ListingOptions& options,
                     ProjectOpeningWarnings& warnings, std::string& error);

}  // namespace korpel::project
