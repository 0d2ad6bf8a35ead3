#include "image_listing.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "images/image_argument.h"
#include "images/image_file.h"
#include "program/listing_sink.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

namespace {

images::NameMeaning MeaningOf(const CommandLine& line) {
    return images::MeaningOfName(line.program, images::NameSource::CommandLine, line.imageFile);
}

}  // namespace

bool ListsFromImage(const CommandLine& line) {
    return line.directory || MeaningOf(line).kind == images::NameMeaning::Kind::ImageFile;
}

int RunImageDirectory(const CommandLine& line, const char* programName) {
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
        return 1;
    };
    Notice failure;
    std::optional<images::OpenedImage> image = images::OpenImage(line.program, failure);
    if (!image) return fail(failure.detail);
    for (const Notice& notice : images::DirectoryWarnings(*image))
        std::fprintf(stderr, "%s: warning: %s\n", programName, notice.detail.c_str());
    return WriteDirectoryLines(line, programName, images::DirectoryLines(image->directory),
                               {image->device, image->inode, true, {}}, "the image");
}

int WriteDirectoryLines(const CommandLine& line, const char* programName, const std::vector<std::string>& lines,
                        const ProgramFile::Identity& identity, const std::string& input) {
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
        return 1;
    };
    // The directory never takes the input's place either.
    if (!line.output.empty() && SameFile(identity, line.output))
        return fail(line.output + ": the output file is " + input);
    if (line.output.empty() && SameFile(identity, STDOUT_FILENO)) return fail("standard output is " + input);

    OutputFile output;
    std::string error;
    if (!line.output.empty() && !output.Open(line.output, error)) return fail(error);
    FileSink sink(output.Stream());
    for (const std::string& text : lines) sink.Write(text + "\n");
    if (!sink.Finish()) {
        error = std::string(line.output.empty() ? "standard output" : line.output) + ": " + std::strerror(sink.Error());
        output.Close(false, error);
        return fail(error);
    }
    if (!output.Close(true, error)) return fail(error);
    return 0;
}

std::optional<ProgramFile> OpenImageProgram(const CommandLine& line, const ShowNotice& warn, Notice& failure) {
    const images::NameMeaning meaning = MeaningOf(line);
    std::optional<images::OpenedImage> image = images::OpenImage(meaning.path, failure);
    if (!image) return std::nullopt;
    for (const Notice& notice : images::DirectoryWarnings(*image)) warn(notice);

    const std::string* pattern = meaning.name ? &*meaning.name : nullptr;
    const images::DirectoryEntry* entry =
        pattern ? images::FindEntry(image->directory, *pattern) : images::DefaultEntry(*image);
    if (!entry) {
        failure = images::NoSuchEntry(*image, pattern);
        return std::nullopt;
    }
    ProgramImage program;
    if (!images::LoadImageEntry(program, *image, *entry, [&](const Notice& notice) { failure = notice; }, warn))
        return std::nullopt;
    return ProgramFile::FromMemory(program.FileName, program.LoadAddress, std::move(*program.Body),
                                   program.Source);
}

}  // namespace korpel::cli
