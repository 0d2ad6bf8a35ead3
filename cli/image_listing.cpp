#include "image_listing.h"

#include <cstdio>
#include <cstring>

#include "analysis/address_text.h"
#include "device_comments.h"
#include "image_file.h"
#include "label_file.h"
#include "listing_map.h"
#include "listing_writer.h"
#include "output_file.h"
#include "program_image.h"

namespace korpel::cli {

namespace {

// Closes the output, which is kept only when all of the text reached it.
int Finish(OutputFile& output, const CommandLine& line, FileSink& sink, const char* programName) {
    std::string error;
    if (!sink.Finish()) {
        error = std::string(line.output.empty() ? "standard output" : line.output) + ": " + std::strerror(sink.Error());
        output.Close(false, error);
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 1;
    }
    if (!output.Close(true, error)) {
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

bool ListsFromImage(const CommandLine& line) {
    return line.directory || line.imageFile || images::IsImageFileName(line.program);
}

int RunImageListing(const CommandLine& line, const char* programName) {
    auto fail = [&](const Notice& notice) {
        std::fprintf(stderr, "%s: %s\n", programName, notice.detail.c_str());
        return 1;
    };
    auto warn = [&](const Notice& notice) { std::fprintf(stderr, "%s: warning: %s\n", programName, notice.detail.c_str()); };

    Notice failure;
    std::optional<images::OpenedImage> image = images::OpenImage(line.program, failure);
    if (!image) return fail(failure);
    for (const Notice& notice : images::DirectoryWarnings(*image)) warn(notice);

    OutputFile output;
    std::string error;
    if (line.directory) {
        if (!line.output.empty() && !output.Open(line.output, error)) return fail({"", "", error});
        FileSink sink(output.Stream());
        for (const std::string& text : images::DirectoryLines(image->directory)) sink.Write(text + "\n");
        return Finish(output, line, sink, programName);
    }

    const std::string* pattern = line.imageFile ? &*line.imageFile : nullptr;
    const images::DirectoryEntry* entry =
        pattern ? images::FindEntry(image->directory, *pattern) : images::FirstProgram(image->directory);
    if (!entry) return fail(images::NoSuchEntry(*image, pattern));

    ProgramImage program;
    if (!images::LoadImageEntry(program, *image, *entry, [&](const Notice& notice) { fail(notice); }, warn))
        return 1;
    if (line.listing.Analyze) {
        const std::string wrong =
            analysis::CheckHints(AnalysisOptionsOf(line.listing), program.LoadAddress, program.BodyLength());
        if (!wrong.empty()) {
            std::fprintf(stderr, "%s: %s: %s\nTry '%s --help' for more information.\n", programName,
                         line.program.c_str(), wrong.c_str(), programName);
            return 2;
        }
    }

    if (!line.output.empty() && !output.Open(line.output, error)) return fail({"", "", error});
    const CommentSource comments = line.comments ? CommentSource(LookupDeviceComment) : CommentSource();
    FileSink sink(output.Stream());
    ListingMap map;
    WriteListing(program, line.listing, comments, sink, &map);
    if (!line.labels.empty() && !sink.Failed() && !WriteLabelFile(line.labels, map, error)) {
        output.Close(false, error);
        return fail({"", "", error});
    }
    return Finish(output, line, sink, programName);
}

}  // namespace korpel::cli
