#include "export_source.h"

#include <cerrno>
#include <cstring>

#include "exceptions.h"
#include "source/dialects.h"
#include "listing/program_source.h"
#include "listing/source_verification.h"
#include "notice_box.h"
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

std::optional<std::string> ExportSource(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options,
                                        const source::Dialect& dialect, const std::string& path) {
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNoBody;
    program::StringSink text;
    std::string why;
    if (!listing::WriteProgramSource(body, image.LoadAddress, image.FileName, options, true, dialect, text, why, image.Facts))
        throw classlib::Exception("Cannot write " + image.FileName + " as " + std::string(dialect.name) + " source",
                                  why);

    if (RefusedAsOwnFile(image, path)) return std::nullopt;
    program::ReplacementFile file;
    if (const int error = file.Open(path)) throw EFCreateError(path, std::strerror(error));
    classlib::FinishReplacement(file, file.Write(text.text), path);
    return std::move(text.text);
}

void VerifyExport(const korpel::program::ProgramImage& image, const source::Dialect& dialect, const std::string& source) {
    std::vector<std::uint8_t> file = {static_cast<std::uint8_t>(image.LoadAddress & 0xFF),
                                      static_cast<std::uint8_t>(image.LoadAddress >> 8 & 0xFF)};
    if (image.Body) file.insert(file.end(), image.Body->begin(), image.Body->end());
    const listing::SourceVerification verdict = listing::VerifySource(dialect, source, file);
    // What the assembler said, its last lines, shows why.
    std::string said = verdict.log;
    constexpr std::size_t kShown = 1500;
    if (said.size() > kShown) said = "..." + said.substr(said.size() - kShown);
    ShowNoticeBox({verdict.message, "Export Source", said});
}

}  // namespace korpel::ui
