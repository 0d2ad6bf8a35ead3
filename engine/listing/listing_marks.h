#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::listing {

// Where the analysed listing names things, for a writer that links them
// (the HTML page): each at a position counted in the listing's bytes from
// its start.
struct ListingMark {
    enum class Kind : std::uint8_t {
        Label,      // the definition of labels[index]
        Reference,  // `length` bytes naming labels[index] or, with `symbol`, symbols[index]
        Picture,    // the heading line above items[index], the first row of a sprite or character
    };
    std::uint64_t at = 0;
    std::uint32_t length = 0;
    Kind kind = Kind::Label;
    bool symbol = false;
    std::uint32_t index = 0;
};

// What the analysed listing tells when asked: its marks in the order of the
// text, and the program it listed. The plain listing names nothing and
// leaves both empty.
struct ListingMarks {
    std::vector<ListingMark> marks;
    std::optional<analysis::AnalysedProgram> program;
};

}  // namespace korpel::listing
