#include "format_listing.h"

#include <unistd.h>

#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "formats/named_file.h"
#include "image_listing.h"
#include "images/image_argument.h"
#include "program/file_identity.h"
#include "program/program_image.h"
#include "run_files.h"

namespace korpel::cli {

namespace {

images::NameMeaning MeaningOf(const CommandLine& line) {
    return images::MeaningOfName(line.program, images::NameSource::CommandLine, line.imageFile, line.bank,
                                 line.loadAddress ? std::optional<unsigned>(*line.loadAddress) : std::nullopt);
}

// Standard input's file is the program's own business.
FileIdentity IdentityOfName(const std::string& path) { return path == "-" ? FileIdentity{} : IdentityOf(path); }

// The operand; "-" is standard input, a program file.
bool LoadOperand(const CommandLine& line, ProgramImage& image, const ShowNotice& warn, Notice& failure) {
    const images::NameMeaning meaning = MeaningOf(line);
    if (line.program == "-" && meaning.kind == images::NameMeaning::Kind::ProgramFile) {
        std::optional<ProgramFile> file = ProgramFile::OpenStandardInput(failure);
        return file && ReadProgram(image, *file, failure);
    }
    return formats::LoadMeaning(image, meaning, failure, warn);
}

}  // namespace

bool ListsFromFormat(const CommandLine& line) {
    using Kind = images::NameMeaning::Kind;
    const Kind kind = MeaningOf(line).kind;
    return kind == Kind::Format || kind == Kind::RawBinary || !line.also.empty();
}

int RunFormatDirectory(const CommandLine& line, const char* programName) {
    Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(line.program, failure);
    if (!opened) {
        std::fprintf(stderr, "%s: %s\n", programName, failure.detail.c_str());
        return 1;
    }
    for (const Notice& notice : opened->warnings)
        std::fprintf(stderr, "%s: warning: %s\n", programName, notice.detail.c_str());
    return WriteDirectoryLines(line, programName, formats::FormatDirectoryLines(*opened),
                               {opened->file.device, opened->file.inode, true, {}}, "the file");
}

std::optional<ProgramFile> OpenFormatProgram(const CommandLine& line, const ShowNotice& warn, Notice& failure) {
    ProgramImage image;
    if (!LoadOperand(line, image, warn, failure)) return std::nullopt;
    // No output may take any of the files joined.
    for (const std::string& also : line.also) {
        const FileIdentity identity = IdentityOfName(images::MeaningOfName(also, images::NameSource::StartUp).path);
        for (const RunOutput& out : RunOutputs(line)) {
            if (SameFile(identity, out.path)) {
                failure = {"Failed to Open!", "File Error", out.path + ": it is the file " + also + " given to --also"};
                return std::nullopt;
            }
        }
        if (line.output.empty() && SameFile(identity, STDOUT_FILENO)) {
            failure = {"Failed to Open!", "File Error", "standard output is the file " + also + " given to --also"};
            return std::nullopt;
        }
    }
    if (!formats::JoinNamedFiles(image, line.also, warn, failure)) return std::nullopt;
    ProgramFile file = ProgramFile::FromMemory(image.FileName, image.LoadAddress,
                                               image.Body ? std::move(*image.Body) : std::vector<std::uint8_t>{},
                                               IdentityOfName(MeaningOf(line).path));
    file.Facts = std::move(image.Facts);
    return file;
}

}  // namespace korpel::cli
