#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "c64/comment_source.h"
#include "listing/listed_lines.h"
#include "listing/listing_map.h"
#include "listing/listing_marks.h"
#include "listing/listing_options.h"
#include "program/listing_sink.h"

namespace korpel::listing {

// Writes the analysed listing of a body: the header as the plain listing
// writes it, the machine names used (CHROUT = $FFD2), then the items front
// to back, each label on a line of its own before its item. Instruction and
// data lines have the plain listing's address and raw-byte columns and device
// comments. With both columns off the text is source that ACME assembles
// back to the body. Records every item and label in `map` when given.
// `proceed`, when given, is asked after each block of text with the body
// bytes listed so far; false ends the listing there, as a failed sink does.
// Tells `lines`, when given, what each line holds. `marks`, when given,
// gets where the text names labels and symbols and where the marked
// graphics begin. Returns false when it ended early. With ShowReferences
// each label line says who refers to it, from `references` (built here when
// not given).
bool WriteAnalysedListing(const analysis::AnalysedProgram& program, std::span<const std::uint8_t> body,
                          std::string_view fileName, const ListingOptions& options, const c64::CommentSource& comments,
                          program::ListingSink& sink, ListingMap* map = nullptr,
                          const std::function<bool(std::uint64_t)>& proceed = {},
                          const std::vector<std::string>& notes = {}, ListedLines* lines = nullptr,
                          ListingMarks* marks = nullptr, const analysis::CrossReferences* references = nullptr);

}  // namespace korpel::listing
