#pragma once

#include <string>

#include "comment_source.h"
#include "listing_writer.h"
#include "notice.h"

namespace korpel {

class ListingMap;
class WorkingFile;
struct ProgramImage;

// The text view that shows a finished listing, as the windows provide it.
class ListingView {
public:
    virtual ~ListingView() = default;
    virtual void Clear() = 0;
    // Shows the lines of the file at `path`. May throw when it cannot read it.
    virtual void LoadFromFile(const std::string& path) = 0;
};

// Writes the listing of `image` into the working file and has `view` show it.
// When the file cannot be written completely the reason is shown, the view
// keeps its text and the result is false. With `map`, it is filled with
// where each item of the listing stands; it is complete only when the result
// is true.
bool Disassemble(const ProgramImage& image, const ListingOptions& options,
                 const CommentSource& comments, WorkingFile& listingFile, ListingView& view,
                 const ShowNotice& show, ListingMap* map = nullptr);

}  // namespace korpel
