#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/picture_range.h"

namespace korpel::listing {

// What stands on a line of a listing.
enum class ListedKind : std::uint8_t {
    Instruction,  // a decoded instruction
    Data,         // bytes listed as data (analysed listings)
    NoOpcode,     // a byte that is no opcode, listed with an empty instruction
    CutOff,       // an opcode cut off by the end of the body, listed alone
    Text,         // a BASIC line, text (analysed listings)
    Graphics,     // a row of a sprite or character the user marked (analysed listings)
};

// One item of the body as a listing shows it.
struct ListedItem {
    std::int64_t line = 0;     // the listing text's line, counted from 0
    std::int64_t offset = 0;   // body offset of the item's first byte
    std::uint32_t length = 1;  // body bytes the item covers
    std::int32_t target = -1;  // the address its operand names (a branch's target), -1 for none
    // The address of the label an immediate operand takes a byte of
    // ("LDA #<L_0827"), or of the label or C64 name the user's form writes
    // the operand by ("LDA table+2"), -1 for none.
    std::int32_t labelHalf = -1;
    ListedKind kind = ListedKind::Instruction;

    // The address the operand leads to: its own, else the label it halves.
    std::int32_t Destination() const { return target >= 0 ? target : labelHalf; }
};

// A line that names an address without listing an item: a label
// ("L_0827:") or an equate of a name of the machine ("CINV = $0314").
struct NamedLine {
    std::int64_t line = 0;
    std::uint16_t address = 0;
    std::uint8_t size = 1;     // bytes the name covers: 2 for a vector ("CINV+1")
    bool inBody = true;        // a label of the body; false for a machine's name
};

// Where each item of a listing stands, recorded while the listing is written,
// so that the windows can go from a line to an address and back without
// reading the text.
class ListingMap {
public:
    void Clear();
    void SetBody(int loadAddress, std::int64_t bodyLength);
    // Items arrive in increasing line and offset order.
    void Add(const ListedItem& item) { items_.push_back(item); }
    void AddLabel(std::string name, std::uint16_t address);
    // A name of the machine the listing defines on `line`; Go to finds it
    // as it finds a label.
    void AddSymbol(std::string name, std::uint16_t address, std::uint8_t size, std::int64_t line);
    // Lines arrive in increasing order.
    void AddNamedLine(const NamedLine& named) { namedLines_.push_back(named); }
    // A line that stands above the item below it rather than going on with
    // the one above: a blank line after a return, a note, a graphic's
    // heading. Lines arrive in increasing order.
    void AddLineAbove(std::int64_t line) { linesAbove_.push_back(line); }
    // A data line with bytes of the address of code, as tables hold them.
    void AddDataReference(std::int64_t line, std::uint16_t address) { dataReferences_.emplace_back(line, address); }
    // The stretches listed as pictures, in body order.
    void SetPictures(std::vector<analysis::PictureRange> pictures) { pictures_ = std::move(pictures); }

    int LoadAddress() const { return loadAddress_; }
    std::int64_t BodyLength() const { return bodyLength_; }
    const std::vector<ListedItem>& Items() const { return items_; }
    // The labels in the order they were added.
    const std::vector<std::pair<std::string, std::uint16_t>>& Labels() const { return labels_; }

    // The 16-bit address of a body offset.
    int AddressOf(std::int64_t offset) const { return static_cast<int>((loadAddress_ + offset) & 0xFFFF); }
    // The item on `line`, or null for a line without one (header, label, blank).
    const ListedItem* ItemAtLine(std::int64_t line) const;
    // The first item on `line` or after it, or null past the last.
    const ListedItem* ItemFromLine(std::int64_t line) const;
    // The item that holds the byte at `offset`, or null outside the body.
    const ListedItem* ItemCovering(std::int64_t offset) const;
    // The first body offset whose address is `address`, or nothing when the
    // body does not reach it.
    std::optional<std::int64_t> OffsetOfAddress(int address) const;
    // The address of a label or a name of the machine, matched in any case
    // (labels first).
    std::optional<std::uint16_t> LabelAddress(std::string_view name) const;
    bool HasLabels() const { return !labels_.empty() || !symbols_.empty(); }
    // The equate line of a name of the machine, matched in any case.
    const NamedLine* SymbolLine(std::string_view name) const;
    // The label or equate on `line`, or null.
    const NamedLine* NamedLineAt(std::int64_t line) const;
    // Whether `line`, which holds no item, belongs to the item below it (a
    // blank line after a return, a note, a heading, a label) rather than
    // going on with the one above (a data line's continuation).
    bool StandsAbove(std::int64_t line) const;
    // Every item whose operand names `address` or takes a byte of its label
    // ("#<L_0827"), in listing order.
    std::vector<const ListedItem*> ReferencesTo(int address) const;
    // Every data line whose bytes hold `address` (a table's word or its
    // split bytes), in listing order.
    std::vector<std::int64_t> DataLinesReferringTo(int address) const;
    // The picture that holds the byte at `offset`, or null.
    const analysis::PictureRange* PictureCovering(std::int64_t offset) const;

private:
    int loadAddress_ = 0;
    std::int64_t bodyLength_ = 0;
    std::vector<ListedItem> items_;
    std::vector<std::pair<std::string, std::uint16_t>> labels_;
    std::vector<std::pair<std::string, std::size_t>> symbols_;  // name, index into namedLines_
    std::vector<NamedLine> namedLines_;
    std::vector<std::pair<std::int64_t, std::uint16_t>> dataReferences_;  // line, address
    std::vector<std::int64_t> linesAbove_;
    std::vector<analysis::PictureRange> pictures_;
};

}  // namespace korpel::listing
