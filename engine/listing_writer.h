#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysed_program.h"
#include "comment_source.h"
#include "listing_sink.h"
#include "notice.h"

namespace korpel {

class ListingMap;
class ProgramFile;
struct ProgramImage;

// The listing's column flags: 1 on, 0 off. Analyze and Undocumented switch
// to the analysed listing; the hints only count with Analyze.
struct ListingOptions {
    int ShowAddresses = 1;
    int ShowRawBytes = 1;
    int Analyze = 0;        // separate code from data, labels, C64 names
    int Undocumented = 0;   // decode the NMOS undocumented opcodes too
    std::vector<std::uint16_t> Entries{};
    std::vector<analysis::AddressRange> CodeRanges{};
    std::vector<analysis::AddressRange> DataRanges{};
    // Comment lines the header starts with, each written as given ("; unpacked by ...").
    std::vector<std::string> Notes{};

    bool Analysed() const { return Analyze || Undocumented; }
};

// What the analysis is told by a listing's options. Without Analyze every
// byte is decoded front to back, as in the plain listing.
analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options);

// Optional watch over a long listing. `proceed` is asked after each block of
// text (64 KiB) goes to the sink, never per item, with the number of body
// bytes listed so far; false ends the listing there.
struct ListingControl {
    std::function<bool(std::uint64_t bodyDone)> proceed;
    // With a map, every item is recorded in it as it is written; without,
    // nothing is recorded and nothing is lost.
    ListingMap* map = nullptr;
};

// Writes one listing: the header, then the body's items front to back. The
// body may arrive in windows, so a listing of any size needs little memory.
// It stops early once the sink has failed or `control` says so; from then on
// every window is taken whole and nothing more is written.
class ListingWriter {
public:
    ListingWriter(const ListingOptions& options, const CommentSource& comments, ListingSink& sink,
                  const ListingControl& control = {});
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

    // Whether the listing ended early: the sink failed or `proceed` said no.
    bool Stopped() const { return stopped_; }

private:
    void Put(std::string_view text);
    void Flush();
    template <bool kRecord>
    std::size_t WriteItemsOf(std::span<const std::uint8_t> window, bool bodyEnds);
    // After a block: whether to go on, with `offset` bytes of the current
    // window listed.
    bool Proceed(std::size_t offset);

    ListingOptions options_;
    const CommentSource& comments_;
    ListingSink& sink_;
    const std::function<bool(std::uint64_t)>* proceed_;
    std::uint64_t bodyDone_ = 0;  // bytes of the windows before the current one
    bool stopped_ = false;
    std::uint32_t address_ = 0;  // of the next item, kept within 16 bits
    ListingMap* map_;
    std::int64_t line_ = 0;    // the text's line the next line break ends
    std::int64_t offset_ = 0;  // body offset of the next item
    CommentText comment_;
    char* buffer_;
    std::size_t used_ = 0;
};

// The complete listing of a loaded image; the analysed one when the options
// ask for it. Returns false when it ended early (the sink failed, or
// `control` stopped it).
bool WriteListing(const ProgramImage& image, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, const ListingControl& control = {});
// The same, recording in `map` where every item stands (it is cleared first).
inline bool WriteListing(const ProgramImage& image, const ListingOptions& options, const CommentSource& comments,
                         ListingSink& sink, ListingMap* map) {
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
bool WriteListing(ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, Notice& failure,
                  ListingMap* map = nullptr);

}  // namespace korpel
