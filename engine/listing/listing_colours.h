#pragma once

#include <array>

#include "listing/line_style.h"

namespace korpel::listing {

// A colour as three channels from 0 to 1.
struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The roles of a desktop palette that a listing's colours come from.
struct ListingPalette {
    Rgb base;         // the paper
    Rgb text;
    Rgb link;
    Rgb linkVisited;
    Rgb highlight;
};

// How one style of a listing line looks.
struct StyleLook {
    Rgb colour;
    bool bold = false;
    bool italic = false;
};

// Each style's look on `palette`: the text colour for operands, the others
// from the palette's roles, each moved towards the text colour until it reads
// at a contrast of at least 4.5:1 on the paper (WCAG 2's AA for text).
std::array<StyleLook, kStyleCount> ListingLooks(const ListingPalette& palette);

// The palettes the HTML page takes for a reader's light and dark schemes: the
// light one Qt's standard palette (Fusion), the dark one its counterpart.
ListingPalette LightListingPalette();
ListingPalette DarkListingPalette();

}  // namespace korpel::listing
