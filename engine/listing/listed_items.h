#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysed_program.h"
#include "c64/comment_source.h"
#include "listing/listed_lines.h"
#include "listing/listing_options.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::listing {


// What a line of an item holds, as the listing's readers name it.
enum class LineKind : std::uint8_t { Instruction, Data, Text, Screen, Words, Fill, Sprite, Char, Basic };

// "instruction", "data", "text", "screen", "words", "fill", "sprite", "char", "basic".
std::string_view LineKindName(LineKind kind);

// One line of an item of the analysed listing, as data.
struct ItemLine {
    std::int64_t line = 0;       // the listing text's line, counted from 0
    std::int64_t firstLine = 0;  // where the lines that belong to it start: its label, notes, heading
    std::int64_t offset = 0;     // body offset of its first byte
    std::uint32_t length = 0;    // body bytes it shows
    int address = 0;             // of its first byte, where it runs
    LineKind kind = LineKind::Data;
    std::string text;            // the instruction or directive as the listing writes it
    std::string label;           // the label standing at it, or empty
    std::string comment;         // as the listing writes it, without "; "; empty for none
    std::vector<int> references; // the addresses its operand or its table's bytes lead to
};

struct NamedAddress {
    std::string name;
    int address = 0;
    bool inBody = false;  // a label of the body; else a name of the machine or the user's outside it
};

struct NoteLine {
    int address = 0;  // of the item it stands above
    std::string text;
};

// The analysed listing of a program, as text and as data, from one walk.
struct ItemListing {
    std::string text;                 // the listing as korpel-list writes it
    std::vector<ItemLine> items;      // one per line of an item, in body order
    std::vector<NamedAddress> names;  // the labels in body order, then the machine's names by address
    std::vector<NoteLine> notes;      // the user's notes in body order, line by line
    std::vector<analysis::MovedBlock> moved;
    std::string machine;              // the machine the listing is for ("c64")
    int loadAddress = 0;
    std::int64_t bodyLength = 0;

    // The line whose bytes hold `address` (the first such in body order), or null.
    const ItemLine* LineAt(int address) const;
    // The text's lines for the items from `from` to `to` (addresses, both
    // included), with the lines above each and between them; at most
    // `maxLines`, cut before an item's line, with `next` (when given) set to the
    // address of the first line left out, or -1 when none was.
    std::string TextOf(int from, int to, std::int64_t maxLines = INT64_MAX, int* next = nullptr) const;
};

// Makes each item line of the analysed listing an ItemLine as the listing
// is written, for whoever takes them: ListItems gathers them, the JSON
// listing writes each as it comes.
class ItemLines : public ListedLines {
public:
    void Begin(const analysis::AnalysedProgram& program) final;
    void Above(std::int64_t line) final;
    void Line(const ListedLine& line) final;

protected:
    // The listing's program, before its first line: what stands beside the
    // items (`head`: everything of an ItemListing but its text and items).
    virtual void Started(ItemListing&& head) = 0;
    virtual void Take(ItemLine&& line) = 0;

private:
    const analysis::AnalysedProgram* program_ = nullptr;
    std::int64_t above_ = -1;
    std::size_t nextLabel_ = 0, nextSlot_ = 0;
};

// The analysed listing of `image` with `options` (analysed whatever they
// say), as WriteListing writes it, up to $FFFF: the items of the bytes past
// it (which have no address of their own) are left out, and the text ends
// soon after their start.
ItemListing ListItems(const program::ProgramImage& image, ListingOptions options, const c64::CommentSource& comments);

}  // namespace korpel::listing
