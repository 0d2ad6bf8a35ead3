#pragma once

#include <span>
#include <string>
#include <string_view>

#include "c64/comment_source.h"
#include "listing/listed_items.h"
#include "listing/listing_options.h"
#include "program/listing_sink.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::listing {


// Writes the analysed listing of `image` with `options` (analysed whatever
// they say) as one JSON document to `sink`, as the listing is written (the
// README's "The analysed listing as JSON", the schema in
// schema/analysed-listing.schema.json): the program, its items one per line
// of the listing, its labels and notes. `format` says what the program was
// read from ("prg", "d64", "sid", ...). False when the sink failed.
bool WriteListingJson(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                      std::string_view format, program::ListingSink& sink);

// One item line as the document holds it, on one line.
std::string ItemJson(const ItemLine& line, std::span<const std::uint8_t> body);

}  // namespace korpel::listing
