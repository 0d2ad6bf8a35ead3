#pragma once

#include <string>

#include "listing/listing_map.h"

namespace korpel::listing {

// The labels of a listing as commands for the VICE monitor, one a line:
// "al C:c00e .L_C00E".
std::string ViceLabels(const ListingMap& map);

}  // namespace korpel::listing
