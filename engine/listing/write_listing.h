#pragma once

#include <string_view>

#include "c64/comment_source.h"
#include "listing/listing_options.h"
#include "program/listing_sink.h"
#include "listing/listing_writer.h"
#include "program/notice.h"

namespace korpel::program {
class ProgramFile;
struct ProgramImage;
}

namespace korpel::listing {

class ListingMap;

// Whole listings: the one place that picks the plain or the analysed writer
// for a listing's options.

// The complete listing of a loaded image; the analysed one when the options
// ask for it. Returns false when it ended early (the sink failed, or
// `control` stopped it).
bool WriteListing(const program::ProgramImage& image, const ListingOptions& options,
                  const c64::CommentSource& comments, program::ListingSink& sink, const ListingControl& control = {});
// The same, recording in `map` where every item stands (it is cleared first).
inline bool WriteListing(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                         program::ListingSink& sink, ListingMap* map) {
    ListingControl control;
    control.map = map;
    return WriteListing(image, options, comments, sink, control);
}

// The complete listing of a program file read as it is written, headed with
// `fileName`. Returns false, with `failure` filled, when the file could not be
// read to its end; what was written by then is incomplete. A failed sink ends
// it early too, with `failure` left empty: the caller reports the sink. The
// analysed listing needs the whole body and reads it into memory first; the
// plain one streams.
bool WriteListing(program::ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const c64::CommentSource& comments, program::ListingSink& sink, program::Notice& failure,
                  ListingMap* map = nullptr);

}  // namespace korpel::listing
