#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "c64/comment_source.h"
#include "listing/listing_options.h"
#include "program/notice.h"

namespace korpel::program {
class WorkingFile;
struct ProgramImage;
}

namespace korpel::listing {

struct ListedProgram;

class ListingMap;

// The text view that shows a finished listing, as the windows provide it.
class ListingView {
public:
    virtual ~ListingView() = default;
    virtual void Clear() = 0;
    // Shows the lines of the file at `path`. May throw when it cannot read it.
    virtual void LoadFromFile(const std::string& path) = 0;
    // The same, asking `proceed` with the fraction loaded as it goes; false
    // cancels, and the view then keeps its text and returns false. Views that
    // load at once need not override it.
    virtual bool LoadFromFile(const std::string& path, const std::function<bool(double loaded)>& proceed) {
        (void)proceed;
        Clear();
        LoadFromFile(path);
        return true;
    }
};

// Writes the listing of `image` into the working file and has `view` show it.
// When the file cannot be written completely the reason is shown, the view
// keeps its text and the result is false. With `map`, it is filled with
// where each item of the listing stands; it is complete only when the result
// is true.
bool Disassemble(const program::ProgramImage& image, const ListingOptions& options,
                 const c64::CommentSource& comments, program::WorkingFile& listingFile, ListingView& view,
                 const program::ShowNotice& show, ListingMap* map = nullptr);

// Optional limits of one rendering; the defaults set none.
struct RenderControl {
    // Asked as the rendering goes (once per 64 KiB of text written, then as
    // the view loads) with the fraction of the whole done, 0 to 1; false
    // cancels the rendering.
    std::function<bool(double done)> proceed;
    // The longest text the view can hold, in bytes; 0: no limit.
    std::uint64_t viewLimit = 0;
    // Filled with where each item of the listing stands; complete only when
    // the listing is shown.
    ListingMap* map = nullptr;
    // Given, an analysed listing keeps what it was written from here
    // (ListingControl::listed).
    std::shared_ptr<const ListedProgram>* listed = nullptr;
};

enum class RenderOutcome {
    Shown,      // the view shows the new listing
    Failed,     // the working file could not be written; shown; the view kept its text
    Cancelled,  // `proceed` said no; nothing shown, the view kept its text
    TooLarge,   // longer than the view can hold; shown; the view is emptied
};

// As above, within `control`'s limits. A listing that was cancelled or is too
// large to show stops being written there, and the working file is left
// empty rather than holding part of it.
RenderOutcome Disassemble(const program::ProgramImage& image, const ListingOptions& options,
                          const c64::CommentSource& comments, program::WorkingFile& listingFile, ListingView& view,
                          const program::ShowNotice& show, const RenderControl& control);

}  // namespace korpel::listing
