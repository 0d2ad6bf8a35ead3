#include "export_source.h"

#include <cerrno>
#include <cstring>

#include "exceptions.h"
#include "source/dialects.h"
#include "listing/program_source.h"
#include "line_text.h"
#include "own_file_guard.h"
#include "program/replace_file.h"

namespace korpel::ui {

namespace {

using classlib::EFCreateError;

}  // namespace

std::string ExportNameFor(const std::string& programFile) {
    const std::size_t slash = programFile.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = programFile.find_last_of('.');
    return dot != std::string::npos && dot > start ? programFile.substr(0, dot) : programFile;
}

std::string ExportFilter() {
    std::string filter;
    for (const source::Dialect* dialect : source::Dialects()) {
        if (!filter.empty()) filter += '|';
        filter += std::string(dialect->fileType) + "|*." + std::string(dialect->extension);
    }
    return filter;
}

const source::Dialect& DialectOfFilter(int filterIndex) {
    const auto dialects = source::Dialects();
    const std::size_t index = filterIndex >= 1 && static_cast<std::size_t>(filterIndex) <= dialects.size()
                                  ? static_cast<std::size_t>(filterIndex - 1)
                                  : 0;
    return *dialects[index];
}

void ExportSource(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options, const source::Dialect& dialect,
                  const std::string& path) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNoBody;
    program::StringSink text;
    std::string why;
    if (!listing::WriteProgramSource(body, image.LoadAddress, image.FileName, options, true, dialect, text, why, image.Facts))
        throw classlib::Exception("Cannot write " + image.FileName + " as " + std::string(dialect.name) + " source",
                                  why);

    if (RefusedAsOwnFile(image, path)) return;
    program::ReplacementFile file;
    if (const int error = file.Open(path)) throw EFCreateError(path, std::strerror(error));
    classlib::FinishReplacement(file, file.Write(text.text), path);
}

}  // namespace korpel::ui
