#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

    bool Analysed() const { return Analyze || Undocumented; }
};

// What the analysis is told by a listing's options. Without Analyze every
// byte is decoded front to back, as in the plain listing.
analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options);

// Writes one listing: the header, then the body's items front to back. The
// body may arrive in windows, so a listing of any size needs little memory.
class ListingWriter {
public:
    ListingWriter(const ListingOptions& options, const CommentSource& comments, ListingSink& sink);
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

    ListingOptions options_;
    const CommentSource& comments_;
    ListingSink& sink_;
    std::uint32_t address_ = 0;  // of the next item, kept within 16 bits
    CommentText comment_;
    char* buffer_;
    std::size_t used_ = 0;
};

// The complete listing of a loaded image; the analysed one when the options
// ask for it. Records the listing's items in `map` when given.
void WriteListing(const ProgramImage& image, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, ListingMap* map = nullptr);

// The complete listing of a program file read as it is written, headed with
// `fileName`. The analysed listing needs the whole body and reads it into
// memory first (as much as the file holds); the plain one streams. Returns false, with `failure` filled, when the file could not be
// read to its end; what was written by then is incomplete.
bool WriteListing(ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const CommentSource& comments, ListingSink& sink, Notice& failure, ListingMap* map = nullptr);

}  // namespace korpel
