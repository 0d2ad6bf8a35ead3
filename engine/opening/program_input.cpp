#include "opening/program_input.h"

#include "formats/format_file.h"
#include "images/image_file.h"
#include "opening/open_name.h"
#include "program/program_image.h"

namespace korpel::opening {

namespace {

using Kind = NameMeaning::Kind;

bool IsFormat(const NameMeaning& meaning) {
    return meaning.kind == Kind::Format || meaning.kind == Kind::CartridgeBanks || meaning.kind == Kind::RawBinary;
}

bool IsImage(const NameMeaning& meaning) { return meaning.kind == Kind::ImageFile || meaning.kind == Kind::ImageDirectory; }

}  // namespace

std::string InputName(const NameMeaning& meaning, bool joined) {
    if (joined || IsFormat(meaning)) return "the input file";
    return IsImage(meaning) ? "the image" : "the program file";
}

program::FileIdentity InputIdentity(const NameMeaning& meaning) {
    // Standard input's file is the program's own business.
    return meaning.kind == Kind::StandardInput ? program::FileIdentity{} : program::IdentityOf(meaning.path);
}

std::optional<program::ProgramFile> OpenProgramInput(const NameMeaning& meaning, Chooser& chooser,
                                            const std::vector<std::string>& also, const program::ShowNotice& warn,
                                            program::Notice& failure) {
    if (also.empty() && meaning.kind == Kind::ProgramFile) return program::ProgramFile::Open(meaning.path, failure);
    if (also.empty() && meaning.kind == Kind::StandardInput) return program::ProgramFile::OpenStandardInput(failure);
    program::ProgramImage image;
    if (!OpenMeaning(image, meaning, chooser, failure, warn)) return std::nullopt;
    if (!JoinNamedFiles(image, also, warn, failure)) return std::nullopt;
    const program::FileIdentity identity = image.Source.known ? image.Source : InputIdentity(meaning);
    program::ProgramFile file = program::ProgramFile::FromMemory(image.FileName, image.LoadAddress,
                                               image.Body ? std::move(*image.Body) : std::vector<std::uint8_t>{},
                                               identity);
    file.Facts = std::move(image.Facts);
    return file;
}

std::optional<NameDirectory> ReadNameDirectory(const NameMeaning& meaning, program::Notice& failure) {
    NameDirectory directory;
    if (IsFormat(meaning)) {
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(meaning.path, failure);
        if (!opened) return std::nullopt;
        directory.lines = formats::FormatDirectoryLines(*opened);
        directory.identity = opened->file.Identity();
        directory.input = "the file";
        directory.warnings = std::move(opened->warnings);
        return directory;
    }
    std::optional<images::OpenedImage> image = images::OpenImage(meaning.path, failure);
    if (!image) return std::nullopt;
    directory.lines = images::DirectoryLines(image->directory);
    directory.identity = {image->device, image->inode, true, {}};
    directory.input = "the image";
    directory.warnings = images::DirectoryWarnings(*image);
    return directory;
}

}  // namespace korpel::opening
