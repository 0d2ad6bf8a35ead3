#pragma once

#include <cstdint>
#include <vector>

#include "listing/listing_map.h"
#include "listing/listing_options.h"

namespace korpel::graphics {

// What a stretch of the program is, as the listing says.
enum class StripShade : std::uint8_t { Empty, Code, Data, Text, Graphics, Unknown };

// The shade of an item of the listing: code, data, text, graphics, or
// unknown (a byte that is no instruction, a cut-off opcode).
StripShade ShadeOf(listing::ListedKind kind);

// The colour of each shade, by StripShade (empty, code, data, text,
// graphics, unknown), and of the band that shows a user's mark: the window's
// map and the HTML page's alike.
struct StripColour {
    std::uint8_t r, g, b;
};
inline constexpr StripColour kStripShadeColours[] = {{0xF0, 0xF0, 0xF0}, {0x35, 0x6A, 0xC8}, {0xA8, 0xA8, 0xA8},
                                                     {0x3C, 0xA0, 0x50}, {0xB0, 0x50, 0xC0}, {0xD0, 0x60, 0x40}};
inline constexpr StripColour kStripMarkColour = {0xF0, 0xC0, 0x00};

// One pixel row of the program map: the shade that covers most of its
// share of the body, and whether the user marked any byte of it.
struct StripRow {
    StripShade shade = StripShade::Empty;
    bool marked = false;
};

// An inclusive range of body offsets the user marked.
struct MarkedStretch {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The ranges and entries the user marked, as body offsets, for the map;
// none where `options` are not analysed.
std::vector<MarkedStretch> UserMarks(const listing::ListingOptions& options, int loadAddress);

// The map of the whole body in `rows` rows, each an equal share of it
// (row r covers offsets [r * length / rows, (r + 1) * length / rows)); a
// body shorter than `rows` gives each byte several rows. Takes time in
// the items and rows, not the bytes.
std::vector<StripRow> ProgramStrip(const listing::ListingMap& map, int rows, const std::vector<MarkedStretch>& marks = {});

// The rows that show body offsets [first, last]: the view's place on the map.
struct StripSpan {
    int top = 0;
    int bottom = 0;  // inclusive
};
StripSpan StripRowsOf(std::int64_t bodyLength, int rows, std::int64_t first, std::int64_t last);
// The body offset a row stands for (the first of its share).
std::int64_t StripOffsetOf(std::int64_t bodyLength, int rows, int row);

}  // namespace korpel::graphics
