#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"

namespace korpel::listing {

// A line of an item as the analysed listing writes it, for readers that want
// the listing as data rather than as text to read back.
struct ListedLine {
    std::int64_t line = 0;      // the listing text's line, counted from 0
    std::int64_t offset = 0;    // body offset of the first byte the line shows
    std::uint32_t length = 0;   // body bytes it shows
    const analysis::Item* item = nullptr;  // the item it is (a line of)
    std::string_view text;      // the instruction or directive as written, no columns
    std::string_view comment;   // the comment as written, without "; "; empty for none
};

// Told by the analysed listing, in the order of its text, what its lines
// hold. The views last for the call only.
class ListedLines {
public:
    virtual ~ListedLines() = default;
    // Before anything else: the analysis the listing shows, and its index
    // of references (null when the listing has none).
    virtual void Begin(const analysis::AnalysedProgram& program, const analysis::CrossReferences* references) = 0;
    virtual void Line(const ListedLine& line) = 0;
    // A line above the next item's first line that belongs to it: its label,
    // a line of the user's note, a graphic's heading.
    virtual void Above(std::int64_t line) = 0;
};

}  // namespace korpel::listing
