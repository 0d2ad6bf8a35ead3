#include "project_command.h"

#include "command_line.h"
#include "program/program_image.h"
#include "project/label_import.h"
#include "project/project_io.h"
#include "project/project_opening.h"
#include "project/project_program.h"

namespace korpel::cli {

bool ApplyProjectAndLabels(CommandLine& line, const std::optional<project::Project>& project,
                           const program::ProgramImage& program, const std::function<void(const std::string&)>& warn,
                           std::string& error) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = program.Body ? *program.Body : kNoBody;
    if (project) {
        const int columns[] = {line.listing.ShowAddresses, line.listing.ShowRawBytes};
        const bool undocumented = line.listing.Undocumented != 0;
        const std::optional<machines::MachineId> machine = line.listing.Machine;
        project::ProjectOpeningWarnings said;
        // The comments and notes inside instructions are said once the
        // listing is made, from its map.
        const bool opened = project::OpenProjectOver(*project, line.project, program, project::ChangedWording::Line,
                                                     project::TextsInside::LeftToTheListing, line.listing, said, error);
        if (!said.changed.empty()) warn(said.changed);
        if (!opened) return false;
        line.listing.ShowAddresses = columns[0];
        line.listing.ShowRawBytes = columns[1];
        if (undocumented) line.listing.Undocumented = 1;  // --cpu 6510 as well as the project's
        if (machine) line.listing.Machine = machine;       // --machine over the project's
        for (const std::string& w : said.applied) warn(w);
    }
    if (!line.importLabels.empty()) {
        std::string text;
        if (!project::ReadTextFile(line.importLabels, text, error)) return false;
        if (!project::ImportViceLabels(text, line.importLabels, line.listing.Names, error)) return false;
    }
    if (project && !project->Operands().empty()) {
        // A form the analysis cannot write leaves its operand as it was, and says so.
        const analysis::AnalysedProgram analysed =
            analysis::Analyse(body, program.LoadAddress, AnalysisOptionsOf(line.listing, program.Facts));
        for (const std::string& w : project::RefusedFormWarnings(*project, line.project, analysed.refusedForms)) warn(w);
    }
    return true;
}

}  // namespace korpel::cli
