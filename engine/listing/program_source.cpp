#include "listing/program_source.h"

#include <optional>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "source/source_text.h"
#include "text/address_text.h"
#include "source/source_writer.h"

namespace korpel::listing {

namespace {

std::string RangeText(const text::AddressRange& range) { return text::FormatRange(range.first, range.last); }

}  // namespace

std::string SourceOptionsText(const source::Dialect& dialect, const ListingOptions& options, bool comments) {
    std::string text = "--syntax " + std::string(dialect.id);
    if (options.Machine) text += " --machine " + std::string(machines::MachineOf(*options.Machine).name);
    if (options.Undocumented) text += " --cpu 6510";
    if (!comments) text += " --no-comments";
    if (options.ShowReferences) text += " --references";
    for (std::uint16_t entry : options.Entries) text += " --entry " + source::Hex(entry, 4);
    // The marks korpel-list takes, by kind.
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds())
        for (const analysis::Mark& mark : options.Marks)
            if (kind.option && mark.kind == kind.kind) text += " --" + std::string(kind.keyword) + " " + RangeText(mark.range);
    return text;
}

bool WriteProgramSource(std::span<const std::uint8_t> body, int loadAddress, std::string_view programName,
                        const ListingOptions& options, bool comments, const source::Dialect& dialect, program::ListingSink& sink,
                        std::string& error, const program::FileFacts& facts) {
    error = source::ExportRefusal(dialect, loadAddress, static_cast<std::int64_t>(body.size()));
    if (!error.empty()) return false;
    ListingOptions analysed = options;
    analysed.Analyze = 1;
    const analysis::AnalysedProgram program = analysis::Analyse(body, loadAddress, AnalysisOptionsOf(analysed, facts));
    source::SourceOptions sourceOptions;
    sourceOptions.programName = std::string(programName);
    sourceOptions.options = SourceOptionsText(dialect, options, comments);
    sourceOptions.comments = comments;
    std::optional<analysis::CrossReferences> references;
    if (options.ShowReferences) sourceOptions.references = &references.emplace(program, body);
    return source::WriteSource(program, body, dialect, sourceOptions, sink, error);
}

}  // namespace korpel::listing
