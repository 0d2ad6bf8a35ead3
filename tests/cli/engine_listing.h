#pragma once

#include <gtest/gtest.h>

#include <string>

#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel::test {

// The listing the windows would show for the program file at `path`, headed
// with `name` (as typed, or IMAGE:NAME for a file of an image).
inline std::string EngineListing(const std::string& path, const std::string& name, ListingOptions options = {},
                                 bool comments = true) {
    ProgramImage image;
    EXPECT_TRUE(LoadProgram(image, path, {}));
    image.FileName = name;
    StringSink sink;
    WriteListing(image, options, comments ? CommentSource(LookupDeviceComment) : CommentSource(), sink);
    return sink.text;
}

}  // namespace korpel::test
