#pragma once

#include <gtest/gtest.h>

#include <string>

#include "c64/device_comments.h"
#include "opening/open_name.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel::test {

// What the window lists for the user-given `name` (a tune, CART.crt:N, a
// snapshot), analysed unless told otherwise; warnings are collected.
inline std::string FormatListing(const std::string& name, std::vector<program::Notice>* warnings = nullptr, int analyze = 1) {
    program::ProgramImage image;
    program::Notice failure;
    const bool loaded = opening::OpenNamedFile(image, name, failure, [&](const program::Notice& n) {
        if (warnings) warnings->push_back(n);
    });
    EXPECT_TRUE(loaded) << failure.detail;
    listing::ListingOptions options;
    options.Analyze = analyze;
    program::StringSink sink;
    listing::WriteListing(image, options, c64::CommentSource(c64::LookupDeviceComment), sink);
    return sink.text;
}

}  // namespace korpel::test
