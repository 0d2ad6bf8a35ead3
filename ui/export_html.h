#pragma once

#include <string>

#include "c64/comment_source.h"
#include "listing/listing_options.h"
#include "program/program_image.h"

namespace korpel::ui {

// File > Export HTML...: the listing of the loaded program for `options`, as
// the view shows it, written to `path` as the page korpel-list --html writes.
// The page grows in a file beside `path` that replaces it only once complete.
// Throws the class library's EFCreateError or EWriteError when the file
// cannot be written, and then `path` is as it was. A `path` that is the
// program's own file (or image) is refused with a box, and nothing is written.
void ExportHtml(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options,
                const korpel::c64::CommentSource& comments, const std::string& path);

}  // namespace korpel::ui
