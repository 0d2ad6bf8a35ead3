#pragma once

#include <string>

#include "listing/listing_map.h"

namespace korpel::cli {

// Writes the labels of a listing to `path` for the VICE monitor, whole or
// not at all. On failure returns false with `error` naming the file.
bool WriteLabelFile(const std::string& path, const listing::ListingMap& map, std::string& error);

}  // namespace korpel::cli
