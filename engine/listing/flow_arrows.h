#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "listing/listing_map.h"

namespace korpel::listing {

// A branch or jump as a listing shows it: from the line of the instruction
// to the line of the item it goes to, in the margin's `column` (0 beside the
// text, higher further out), so that arrows nested in each other do not
// cross.
struct FlowArrow {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int column = 0;
};

// Every branch and JMP of a listing whose target lies in the body, found once
// per listing; asked for the lines on screen as the view scrolls.
class FlowArrows {
public:
    FlowArrows() = default;
    // From `map` and the body it was written from.
    FlowArrows(const ListingMap& map, std::span<const std::uint8_t> body);

    // The arrows with an end on the lines `first` to `last`, each with its
    // column: a shorter arrow inside a longer one stands nearer the text, and
    // no two that overlap on screen share a column. At most `columns`
    // columns; the arrows beyond share the outermost.
    std::vector<FlowArrow> Visible(std::int64_t first, std::int64_t last, int columns) const;
    std::size_t Size() const { return bySource_.size(); }

private:
    std::vector<FlowArrow> bySource_;  // by the line they start from
    std::vector<FlowArrow> byTarget_;  // by the line they lead to
};

}  // namespace korpel::listing
