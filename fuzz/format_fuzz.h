#pragma once

// What the format fuzz targets share: a file read by its reader does all a
// user can do with it: its directory lines, each of its first banks loaded
// and listed plainly and analysed, with the listing's map checked against
// the text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "c64/device_comments.h"
#include "formats/format_file.h"
#include "listing/listing_map.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel::fuzz {

// The image listed plainly and analysed (with `analysed`), the listing's
// map checked against the text: the heading's notes shift no item off its
// line, so the first item's line starts with its address.
inline void ListBothWays(const program::ProgramImage& image, bool analysed = true) {
    for (int analyze : {0, 1}) {
        if (analyze && !analysed) continue;
        listing::ListingOptions options;
        options.Analyze = analyze;
        program::StringSink sink;
        listing::ListingMap map;
        listing::WriteListing(image, options, c64::CommentSource(c64::LookupDeviceComment), sink, &map);
        if (map.Items().empty()) continue;
        const listing::ListedItem& first = map.Items().front();
        std::size_t at = 0;
        for (std::int64_t line = 0; line < first.line; ++line) {
            at = sink.text.find('\n', at);
            if (at == std::string::npos) std::abort();
            ++at;
        }
        char address[8];
        std::snprintf(address, sizeof address, "%04X", map.AddressOf(first.offset));
        if (sink.text.compare(at, 4, address) != 0) std::abort();
    }
}

inline void ListEveryWay(const formats::OpenedFormat& opened) {
    (void)formats::FormatDirectoryLines(opened);
    std::vector<std::optional<unsigned>> banks{std::nullopt};
    if (const formats::Cartridge* cartridge = opened.AsCartridge()) {
        const std::vector<unsigned> all = cartridge->Banks();
        for (std::size_t i = 0; i < all.size() && i < 3; ++i) banks.push_back(all[i]);
        banks.push_back(all.back() + 1);  // one it does not hold
    }
    for (const std::optional<unsigned>& bank : banks) {
        program::ProgramImage image;
        program::Notice failure;
        if (!formats::LoadFormatProgram(image, opened, bank, failure)) {
            if (failure.detail.empty()) std::abort();
            continue;
        }
        ListBothWays(image);
    }
}

}  // namespace korpel::fuzz
