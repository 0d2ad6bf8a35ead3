#include "listed_input.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "opening/chooser.h"
#include "opening/open_name.h"
#include "opening/program_input.h"
#include "output_file.h"
#include "program/file_identity.h"
#include "program/listing_sink.h"
#include "run_files.h"

namespace korpel::cli {

opening::GivenChoices GivenChoicesOf(const CommandLine& line) {
    opening::GivenChoices choices;
    choices.file = line.imageFile;
    choices.bank = line.bank;
    if (line.loadAddress) choices.loadAddress = *line.loadAddress;
    return choices;
}

bool ReadListedInput(const CommandLine& line, ListedInput& input, std::string& error) {
    input.also = line.also;
    if (line.project.empty()) {
        input.meaning = opening::MeaningOfName(line.program, opening::NameSource::CommandLine, GivenChoicesOf(line));
        return true;
    }
    program::Notice failure;
    std::optional<opening::ProjectProgram> read = opening::ReadProject(line.project, failure);
    if (!read) {
        error = failure.detail;
        return false;
    }
    input.meaning = std::move(read->program);
    // Its "also" files come before those of --also.
    input.also.insert(input.also.begin(), read->also.begin(), read->also.end());
    input.project = std::move(read->project);
    return true;
}

std::optional<program::ProgramFile> OpenListedProgram(const CommandLine& line, const ListedInput& input, const program::ShowNotice& warn,
                                             program::Notice& failure) {
    // No output may take any of the files joined.
    for (const std::string& also : input.also) {
        const program::FileIdentity identity =
            opening::InputIdentity(opening::MeaningOfName(also, opening::NameSource::Also));
        for (const RunOutput& out : RunOutputs(line)) {
            if (program::SameFile(identity, out.path)) {
                failure = {"Failed to Open!", "File Error", out.path + ": it is the file " + also + " given to --also"};
                return std::nullopt;
            }
        }
        if (line.output.empty() && program::SameFile(identity, STDOUT_FILENO)) {
            failure = {"Failed to Open!", "File Error", "standard output is the file " + also + " given to --also"};
            return std::nullopt;
        }
    }
    opening::GivenChooser chooser(GivenChoicesOf(line));
    return opening::OpenProgramInput(input.meaning, chooser, input.also, warn, failure);
}

int RunDirectory(const CommandLine& line, const char* programName) {
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
        return 1;
    };
    program::Notice failure;
    const std::optional<opening::NameDirectory> directory = opening::ReadNameDirectory(
        opening::MeaningOfName(line.program, opening::NameSource::CommandLine, GivenChoicesOf(line)), failure);
    if (!directory) return fail(failure.detail);
    for (const program::Notice& notice : directory->warnings)
        std::fprintf(stderr, "%s: warning: %s\n", programName, notice.detail.c_str());
    // The directory never takes the input's place either.
    if (!line.output.empty() && program::SameFile(directory->identity, line.output))
        return fail(line.output + ": the output file is " + directory->input);
    if (line.output.empty() && program::SameFile(directory->identity, STDOUT_FILENO))
        return fail("standard output is " + directory->input);

    OutputFile output;
    std::string error;
    if (!line.output.empty() && !output.Open(line.output, error)) return fail(error);
    program::FileSink sink(output.Stream());
    for (const std::string& text : directory->lines) sink.Write(text + "\n");
    if (!sink.Finish()) {
        error = std::string(line.output.empty() ? "standard output" : line.output) + ": " + std::strerror(sink.Error());
        output.Close(false, error);
        return fail(error);
    }
    if (!output.Close(true, error)) return fail(error);
    return 0;
}

}  // namespace korpel::cli
