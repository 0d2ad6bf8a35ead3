#include "project_command.h"

#include "command_line.h"
#include "images/image_argument.h"
#include "program/program_image.h"
#include "project/label_import.h"
#include "project/project_io.h"
#include "project/project_program.h"

namespace korpel::cli {

bool OpenProjectOf(CommandLine& line, std::optional<project::Project>& project, std::string& error) {
    if (line.project.empty()) return true;
    project = project::LoadProjectFile(line.project, error);
    if (!project) return false;
    const std::string path = project::ProgramPath(line.project, project->program);
    // The program named as the window's start-up argument is: IMAGE:NAME,
    // CART.crt:N, FILE@$ADDR, or a file.
    const images::NameMeaning meaning = images::MeaningOfName(path, images::NameSource::StartUp);
    line.program = meaning.path;
    if (meaning.kind == images::NameMeaning::Kind::ImageFile && meaning.name) line.imageFile = meaning.name;
    if (meaning.kind == images::NameMeaning::Kind::Format) line.bank = meaning.bank;
    if (meaning.kind == images::NameMeaning::Kind::RawBinary && meaning.address)
        line.loadAddress = static_cast<std::uint16_t>(*meaning.address);
    // Its "also" files come before those of --also.
    const std::vector<std::string> also = project::AlsoPaths(*project, line.project);
    line.also.insert(line.also.begin(), also.begin(), also.end());
    return true;
}

bool ApplyProjectAndLabels(CommandLine& line, const std::optional<project::Project>& project,
                           const ProgramImage& program, const std::function<void(const std::string&)>& warn,
                           std::string& error) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = program.Body ? *program.Body : kNoBody;
    if (project) {
        const bool changed = !project->sha256.empty() &&
                             project->sha256 != project::ProgramSha256(program.LoadAddress, body);
        if (changed)
            warn(line.project + ": " + program.FileName + " has changed since the project was saved");
        std::vector<std::string> warnings;
        const int columns[] = {line.listing.ShowAddresses, line.listing.ShowRawBytes};
        const bool undocumented = line.listing.Undocumented != 0;
        const std::optional<machines::MachineId> machine = line.listing.Machine;
        if (!project::ApplyProject(*project, line.project, program.LoadAddress, program.BodyLength(), changed,
                                   line.listing, warnings, error))
            return false;
        line.listing.ShowAddresses = columns[0];
        line.listing.ShowRawBytes = columns[1];
        if (undocumented) line.listing.Undocumented = 1;  // --cpu 6510 as well as the project's
        if (machine) line.listing.Machine = machine;       // --machine over the project's
        for (const std::string& w : warnings) warn(w);
    }
    if (!line.importLabels.empty()) {
        std::string text;
        if (!project::ReadTextFile(line.importLabels, text, error)) return false;
        if (!project::ImportViceLabels(text, line.importLabels, line.listing.Names, error)) return false;
    }
    return true;
}

}  // namespace korpel::cli
