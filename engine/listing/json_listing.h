#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "listing/listed_items.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::listing {


// The analysed listing as one JSON document (the README's "The analysed
// listing as JSON", the schema in schema/analysed-listing.schema.json):
// the program, its items one per line of the listing, its labels and notes.
// `format` says what the program was read from ("prg", "d64", "sid", ...).
nlohmann::ordered_json ListingJson(const program::ProgramImage& image, const ItemListing& listing, std::string_view format);

// One item line as the document holds it.
nlohmann::ordered_json ItemLineJson(const ItemLine& line, std::span<const std::uint8_t> body);

// The document as text: two spaces of indent, one item a line.
std::string JsonText(const nlohmann::ordered_json& document);

}  // namespace korpel::listing
