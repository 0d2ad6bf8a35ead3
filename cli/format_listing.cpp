#include "format_listing.h"

#include <sys/stat.h>

#include "formats/format_file.h"
#include "formats/joined_memory.h"
#include "formats/named_file.h"
#include "image_listing.h"
#include "program_image.h"

namespace korpel::cli {

bool ListsFromFormat(const CommandLine& line) {
    return formats::FormatOfName(line.program) != formats::FormatKind::None || line.loadAddress || !line.also.empty();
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
                               {opened->file.device, opened->file.inode, true}, "the file");
}

namespace {

ProgramFile::Identity IdentityOf(const std::string& path) {
    struct stat info {};
    if (path == "-" || ::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

// The operand as --also files are read; "-" is standard input, a program.
bool LoadOperand(const CommandLine& line, ProgramImage& image, const ShowNotice& warn, Notice& failure) {
    if (line.program == "-" && !line.loadAddress) {
        std::optional<ProgramFile> file = ProgramFile::OpenStandardInput(failure);
        return file && ReadProgram(image, *file, failure);
    }
    if (line.imageFile) {
        std::optional<ProgramFile> file = OpenImageProgram(line, warn, failure);
        return file && ReadProgram(image, *file, failure);
    }
    if (line.bank) return formats::LoadNamedFile(image, line.program + ":" + std::to_string(*line.bank), {}, failure, warn);
    return formats::LoadNamedFile(image, line.program,
                                  line.loadAddress ? std::optional<unsigned>(*line.loadAddress) : std::nullopt, failure,
                                  warn);
}

}  // namespace

std::optional<ProgramFile> OpenFormatProgram(const CommandLine& line, const ShowNotice& warn, Notice& failure) {
    ProgramImage image;
    if (!LoadOperand(line, image, warn, failure)) return std::nullopt;
    std::vector<ProgramImage> more;
    for (const formats::AlsoFile& also : line.also) {
        // Neither the listing nor the label file may take any of them.
        const ProgramFile::Identity identity = IdentityOf(also.name);
        for (const std::string* out : {&line.output, &line.labels}) {
            if (!out->empty() && SameFile(identity, *out)) {
                failure = {"Failed to Open!", "File Error", *out + ": it is the file " + also.name + " given to --also"};
                return std::nullopt;
            }
        }
        ProgramImage next;
        if (!formats::LoadNamedFile(next, also.name, also.rawAddress, failure, warn)) return std::nullopt;
        more.push_back(std::move(next));
    }
    formats::JoinMemory(image, more, warn);
    ProgramFile::Identity identity = line.program == "-" ? ProgramFile::Identity{} : IdentityOf(
        formats::SplitFormatArgument(line.program) ? formats::SplitFormatArgument(line.program)->path : line.program);
    ProgramFile file = ProgramFile::FromMemory(image.FileName, image.LoadAddress,
                                               image.Body ? std::move(*image.Body) : std::vector<std::uint8_t>{},
                                               identity);
    file.Facts = std::move(image.Facts);
    return file;
}

}  // namespace korpel::cli
