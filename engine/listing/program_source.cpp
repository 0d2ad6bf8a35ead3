#include "listing/program_source.h"

#include "analysis/analysed_program.h"
#include "source/source_text.h"
#include "source/source_writer.h"

namespace korpel {

namespace {

std::string RangeText(const text::AddressRange& range) {
    return source::Hex(range.first, 4) + "-" + source::Hex(range.last, 4);
}

}  // namespace

std::string SourceOptionsText(const source::Dialect& dialect, const ListingOptions& options, bool comments) {
    std::string text = "--syntax " + std::string(dialect.id);
    if (options.Machine) text += " --machine " + std::string(machines::MachineOf(*options.Machine).name);
    if (options.Undocumented) text += " --cpu 6510";
    if (!comments) text += " --no-comments";
    for (std::uint16_t entry : options.Entries) text += " --entry " + source::Hex(entry, 4);
    for (const auto& range : options.CodeRanges) text += " --code " + RangeText(range);
    for (const auto& range : options.DataRanges) text += " --data " + RangeText(range);
    for (const auto& range : options.SpriteRanges) text += " --sprites " + RangeText(range);
    for (const auto& range : options.SpriteMcRanges) text += " --sprites-mc " + RangeText(range);
    for (const auto& range : options.CharRanges) text += " --chars " + RangeText(range);
    for (const auto& range : options.CharMcRanges) text += " --chars-mc " + RangeText(range);
    return text;
}

bool WriteProgramSource(std::span<const std::uint8_t> body, int loadAddress, std::string_view programName,
                        const ListingOptions& options, bool comments, const source::Dialect& dialect, ListingSink& sink,
                        std::string& error, const FileFacts& facts) {
    error = source::ExportRefusal(dialect, loadAddress, static_cast<std::int64_t>(body.size()));
    if (!error.empty()) return false;
    ListingOptions analysed = options;
    analysed.Analyze = 1;
    const analysis::AnalysedProgram program = analysis::Analyse(body, loadAddress, AnalysisOptionsOf(analysed, facts));
    source::SourceOptions sourceOptions;
    sourceOptions.programName = std::string(programName);
    sourceOptions.options = SourceOptionsText(dialect, options, comments);
    sourceOptions.comments = comments;
    return source::WriteSource(program, body, dialect, sourceOptions, sink, error);
}

}  // namespace korpel
