#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "comment_source.h"
#include "listing_sink.h"
#include "notice.h"

namespace korpel {

class ListingMap;
class ProgramFile;
struct ProgramImage;

// The listing's column flags: 1 on, 0 off.
struct ListingOptions {
    int ShowAddresses = 1;
    int ShowRawBytes = 1;
};

// Writes one listing: the header, then the body's items front to back. The
// body may arrive in windows, so a listing of any size needs little memory.
class ListingWriter {
public:
    // With `map`, every item is recorded in it as it is written (the caller
    // sets the map's body); without, nothing is recorded and nothing is lost.
    ListingWriter(const ListingOptions& options, const CommentSource& comments, ListingSink& sink,
                  ListingMap* map = nullptr);
    ~ListingWriter();
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;

    void WriteHeader(std::string_view fileName, int loadAddress);

    // Lists the items that begin in `window` and can be decided from it, and
    // returns how many bytes they took. With `bodyEnds` the window runs to the
    // end of the body and is taken whole; otherwise an item whose operands
    // reach past the window is left for the next window, which must begin
    // with the bytes not taken.
    std::size_t WriteItems(std::span<const std::uint8_t> window, bool bodyEnds);

    // Hands the rest of the text to the sink.
    void Finish();

private:
    void Put(std::string_view text);
    void Flush();
    template <bool kRecord>
    std::size_t WriteItemsOf(std::span<const std::uint8_t> window, bool bodyEnds);

    ListingOptions options_;
    const CommentSource& comments_;
    ListingSink& sink_;
    std::uint32_t address_ = 0;  // of the next item, kept within 16 bits
    ListingMap* map_;
    std::int64_t line_ = 0;    // the text's line the next line break ends
    std::int64_t offset_ = 0;  // body offset of the next item
    CommentText comment_;
    char* buffer_;
    std::size_t used_ = 0;
};

// The complete listing of a loaded image.
// With `map`, it is cleared and then filled with where every item stands.
void WriteListing(const ProgramImage& image, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, ListingMap* map = nullptr);

// The complete listing of a program file read as it is written, headed with
// `fileName`. Returns false, with `failure` filled, when the file could not be
// read to its end; what was written by then is incomplete.
bool WriteListing(ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, Notice& failure,
                  ListingMap* map = nullptr);

}  // namespace korpel
