// A project applied to a program: the first two bytes give the length of
// the project's text (little-endian), the text follows, then the program
// file (load address, body). The byte after the length picks the dialect of
// the source (bits 0-1), whether the program counts as changed (bit 2) and
// whether the label lines say who refers to them (bit 3).
// No crash, no hang; an applied project leaves no mark outside the body,
// and its listing and source are written whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "analysis/hints.h"
#include "text/address_text.h"
#include "listing/analysed_listing.h"
#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "analysis/routines.h"
#include "c64/device_comments.h"
#include "source/dialects.h"
#include "source/source_writer.h"
#include "program/listing_sink.h"
#include "listing/listing_options.h"
#include "project/project_file.h"
#include "project/project_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t length = std::min<std::size_t>(data[0] | data[1] << 8, size - 3);
    const std::uint8_t pick = data[2];
    const std::string_view text(reinterpret_cast<const char*>(data + 3), length);
    const std::span<const std::uint8_t> file(data + 3 + length, size - 3 - length);
    if (file.size() < 2) return 0;
    const int load = file[0] | file[1] << 8;
    const std::span<const std::uint8_t> body = file.subspan(2);

    std::string error;
    const auto project = korpel::project::ParseProject(text, "fuzz.korpel", error);
    if (!project) return 0;
    korpel::listing::ListingOptions options;
    std::vector<std::string> warnings;
    if (!korpel::project::ApplyProject(*project, "fuzz.korpel", load, static_cast<std::int64_t>(body.size()),
                                       (pick & 4) != 0, options, warnings, error))
        return 0;
    options.ShowReferences = (pick & 8) != 0;
    const korpel::analysis::AnalysisOptions analysis = korpel::listing::AnalysisOptionsOf(options);
    if (!korpel::analysis::CheckHints(analysis, load, static_cast<std::int64_t>(body.size())).empty()) std::abort();
    const korpel::analysis::AnalysedProgram program = korpel::analysis::Analyse(body, load, analysis);
    korpel::program::StringSink listing;
    if (!korpel::listing::WriteAnalysedListing(program, body, "fuzz.prg", options, korpel::c64::LookupDeviceComment, listing))
        std::abort();
    const auto dialects = korpel::source::Dialects();
    korpel::program::StringSink source;
    const korpel::analysis::CrossReferences references(program, body);
    korpel::source::SourceOptions sourceOptions;
    if (options.ShowReferences) sourceOptions.references = &references;
    korpel::source::WriteSource(program, body, *dialects[pick % dialects.size()], sourceOptions, source, error);
    korpel::analysis::FindRoutines(program, body, references);
    return 0;
}
