#include "opening/open_name.h"

#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "images/image_file.h"
#include "program/program_file.h"
#include "project/project_io.h"
#include "project/project_program.h"

namespace korpel::opening {

namespace {

program::Notice ProjectFailure(const std::string& detail) { return {"Failed to Open the Project!", "Open Project", detail}; }

}  // namespace

bool OpenMeaning(program::ProgramImage& image, const NameMeaning& meaning, Chooser& chooser, program::Notice& failure,
                 const program::ShowNotice& warn) {
    using Kind = NameMeaning::Kind;
    const auto fail = [&](const program::Notice& notice) { failure = notice; };
    switch (meaning.kind) {
    case Kind::RawBinary: {
        unsigned address = meaning.address.value_or(0);
        if (!meaning.address && !chooser.ChooseLoadAddress(meaning.path, address, failure)) return false;
        return formats::LoadRawBinary(image, meaning.path, address, failure);
    }
    case Kind::Format:
    case Kind::CartridgeBanks: {
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(meaning.path, failure);
        if (!opened) return false;
        if (warn)
            for (const program::Notice& notice : opened->warnings) warn(notice);
        std::optional<unsigned> bank = meaning.bank;
        if (meaning.kind == Kind::CartridgeBanks && opened->reader->holdsBanks && !chooser.ChooseBank(*opened, bank))
            return false;
        return formats::LoadFormatProgram(image, *opened, bank, failure);
    }
    case Kind::ImageFile:
    case Kind::ImageDirectory: {
        std::optional<images::OpenedImage> opened = images::OpenImage(meaning.path, failure);
        if (!opened) return false;
        if (warn)
            for (const program::Notice& notice : images::DirectoryWarnings(*opened)) warn(notice);
        const images::DirectoryEntry* entry = meaning.kind == Kind::ImageDirectory
                                                  ? chooser.ChooseEntry(*opened, failure)
                                                  : NamedEntry(*opened, meaning.name, failure);
        return entry && images::LoadImageEntry(image, *opened, *entry, fail, warn);
    }
    case Kind::StandardInput: {
        std::optional<program::ProgramFile> file = program::ProgramFile::OpenStandardInput(failure);
        return file && program::ReadProgram(image, *file, failure);
    }
    case Kind::Project:
        failure = ProjectFailure(meaning.path + ": a project names a program; it is none itself");
        return false;
    case Kind::ProgramFile:
        break;
    }
    return program::LoadProgram(image, meaning.path, fail);
}

bool OpenNamedFile(program::ProgramImage& image, const std::string& name, program::Notice& failure, const program::ShowNotice& warn) {
    GivenChooser none;
    return OpenMeaning(image, MeaningOfName(name, NameSource::Also), none, failure, warn);
}

bool JoinNamedFiles(program::ProgramImage& image, const std::vector<std::string>& names, const program::ShowNotice& warn,
                    program::Notice& failure) {
    std::vector<program::ProgramImage> more;
    for (const std::string& name : names) {
        program::ProgramImage next;
        if (!OpenNamedFile(next, name, failure, warn)) return false;
        more.push_back(std::move(next));
    }
    formats::JoinMemory(image, more, warn);
    return true;
}

std::optional<ProjectProgram> ReadProject(const std::string& path, program::Notice& failure) {
    std::string error;
    std::optional<project::Project> project = project::LoadProjectFile(path, error);
    if (!project) {
        failure = ProjectFailure(error);
        return std::nullopt;
    }
    ProjectProgram read;
    // The program named as the window's start-up argument is: IMAGE:NAME,
    // CART.crt:N, FILE@$ADDR, or a file.
    read.program = MeaningOfName(project::ProgramPath(path, project->program), NameSource::Also);
    read.also = project::AlsoPaths(*project, path);
    read.project = std::move(*project);
    return read;
}

bool Open(Opened& opened, const NameMeaning& meaning, Chooser& chooser, program::Notice& failure, const program::ShowNotice& warn) {
    if (meaning.kind != NameMeaning::Kind::Project) return OpenMeaning(opened.program, meaning, chooser, failure, warn);
    std::optional<ProjectProgram> read = ReadProject(meaning.path, failure);
    if (!read) return false;
    program::ProgramImage program;
    if (!OpenMeaning(program, read->program, chooser, failure, warn)) return false;
    // Its "also" files join the program's memory first, as korpel-list
    // --project joins them.
    if (!read->also.empty() && !JoinNamedFiles(program, read->also, warn, failure)) {
        failure = ProjectFailure(failure.detail);
        return false;
    }
    opened.program = std::move(program);
    opened.project = std::move(read->project);
    return true;
}

}  // namespace korpel::opening
