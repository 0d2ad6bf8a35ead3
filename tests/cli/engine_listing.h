#pragma once

#include <gtest/gtest.h>

#include <string>

#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "program/program_image.h"
#include "temp_dir.h"

namespace korpel::test {

// The listing the windows would show for the program file at `path`, headed
// with `name` (as typed, or IMAGE:NAME for a file of an image). Only for tests
// whose point is that two paths agree (korpel-list and the window, a file of
// an image and the same file loose, a pipe and a file): what a listing says
// is held by the written-down fixtures in listings/ (ListingFixture).
inline std::string EngineListing(const std::string& path, const std::string& name, listing::ListingOptions options = {},
                                 bool comments = true) {
    program::ProgramImage image;
    EXPECT_TRUE(program::LoadProgram(image, path, {}));
    image.FileName = name;
    program::StringSink sink;
    listing::WriteListing(image, options, comments ? c64::CommentSource(c64::LookupDeviceComment) : c64::CommentSource(), sink);
    return sink.text;
}

// A listing written down beside the tests (see listing_fixtures_test.cpp),
// its heading naming the program as `shownName` instead.
// A path with a '/' is taken as it is (examples/border-flash.lst).
inline std::string ListingFixture(const std::string& file, const std::string& shownName) {
    std::string text =
        ReadAll(file.find('/') != std::string::npos ? file : std::string(KORPEL_SOURCE_DIR) + "/tests/cli/listings/" + file);
    const std::string heading = "; Disassembly of ";
    const std::size_t at = text.find(heading);
    if (at != std::string::npos) {
        const std::size_t end = text.find('\n', at);
        text.replace(at + heading.size(), end - at - heading.size(), shownName);
    }
    return text;
}

}  // namespace korpel::test
