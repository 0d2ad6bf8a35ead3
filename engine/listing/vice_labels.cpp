#include "listing/vice_labels.h"

#include <cstdio>

namespace korpel::listing {

std::string ViceLabels(const ListingMap& map) {
    std::string text;
    for (const auto& [name, address] : map.Labels()) {
        char line[16];
        std::snprintf(line, sizeof line, "al C:%04x .", address);
        text += line;
        text += name;
        text += '\n';
    }
    return text;
}

}  // namespace korpel::listing
