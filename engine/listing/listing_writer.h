#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "c64/comment_source.h"
#include "listing/listing_options.h"
#include "program/listing_sink.h"

namespace korpel::listing {

class ListingMap;
struct ListedProgram;
struct ListingMarks;
class ListedLines;

// Optional watch over a long listing. `proceed` is asked after each block of
// text (64 KiB) goes to the sink, never per item, with the number of body
// bytes listed so far; false ends the listing there.
struct ListingControl {
    std::function<bool(std::uint64_t bodyDone)> proceed;
    // With a map, every item is recorded in it as it is written; without,
    // nothing is recorded and nothing is lost.
    ListingMap* map = nullptr;
    // The analysed listing tells it every line as data (listing/listed_lines.h).
    ListedLines* lines = nullptr;
    // Given, an analysed listing keeps what it was written from here (its
    // analysis, references and routines); a plain one leaves null.
    std::shared_ptr<const ListedProgram>* listed = nullptr;
    // With marks, the analysed listing says where it names things and hands
    // over the program it listed (listing_marks.h).
    ListingMarks* marks = nullptr;
};

// The heading's note lines ("; Name: Tune"), one per note, for every writer.
std::string NoteLines(const std::vector<std::string>& notes);

// The heading's line naming the program, after a blank line, for every
// writer: "; Disassembly of NAME", a control character in the name (a line
// break, an escape) shown as '?', so the heading stays one line.
std::string DisassemblyLine(std::string_view fileName);

// Writes one listing: the header, then the body's items front to back. The
// body may arrive in windows, so a listing of any size needs little memory.
// It stops early once the sink has failed or `control` says so; from then on
// every window is taken whole and nothing more is written.
class ListingWriter {
public:
    ListingWriter(const ListingOptions& options, const c64::CommentSource& comments, program::ListingSink& sink,
                  const ListingControl& control = {});
    ~ListingWriter();
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;

    // `notes` go under the file's name, one comment line each.
    void WriteHeader(std::string_view fileName, int loadAddress, const std::vector<std::string>& notes = {});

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
    const c64::CommentSource& comments_;
    program::ListingSink& sink_;
    const std::function<bool(std::uint64_t)>* proceed_;
    std::uint64_t bodyDone_ = 0;  // bytes of the windows before the current one
    bool stopped_ = false;
    std::uint32_t address_ = 0;  // of the next item, kept within 16 bits
    ListingMap* map_;
    std::int64_t line_ = 0;    // the text's line the next line break ends
    std::int64_t offset_ = 0;  // body offset of the next item
    c64::CommentText comment_;
    char* buffer_;
    std::size_t used_ = 0;
};

}  // namespace korpel::listing
