#include "project/project_opening.h"

#include "project/project_program.h"
#include "project/texts_in_instructions.h"

namespace korpel::project {

bool OpenProjectOver(const Project& project, std::string_view projectName, const program::ProgramImage& program,
                     ChangedWording wording, TextsInside texts, listing::ListingOptions& options,
                     ProjectOpeningWarnings& warnings, std::string& error) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = program.Body ? *program.Body : kNoBody;
    const bool changed = ProgramChanged(project, program.LoadAddress, body);
    if (changed) {
        const std::string said = program.FileName + " has changed since the project was saved";
        warnings.changed = wording == ChangedWording::Line ? std::string(projectName) + ": " + said : said + ".";
    }
    if (!ApplyProject(project, projectName, program.LoadAddress, program.BodyLength(), changed, options,
                      warnings.applied, error))
        return false;
    if (texts == TextsInside::FoundNow)
        warnings.inside = TextsInsideInstructions(project, projectName, body, program.LoadAddress, options);
    return true;
}

}  // namespace korpel::project
