#pragma once

#include "c64/comment_source.h"
#include "listing/listing_options.h"
#include "program/listing_sink.h"

namespace korpel::program {
struct ProgramImage;
}  // namespace korpel::program
namespace korpel::listing {
class ListingMap;
}  // namespace korpel::listing

namespace korpel::web {

// Writes the listing of `image` for `options`, the one the window shows, as
// one HTML5 page that needs no other file and no script: its lines in the
// window's colours (a light and a dark scheme, as the reader's system
// prefers), every label an anchor whose id is its name and every operand
// that names one a link to it, the machine's names linked to a table of them
// at the end, the program map as a strip of links at the top, and the user's
// sprites and characters drawn as pictures beside their rows. Records the
// listing's items in `map` when given. Returns false when the sink failed.
bool WriteHtmlListing(const program::ProgramImage& image, const listing::ListingOptions& options,
                      const c64::CommentSource& comments, program::ListingSink& sink,
                      listing::ListingMap* map = nullptr);

}  // namespace korpel::web
