#include "listing/listed_items.h"

#include <algorithm>

#include "listing/listed_lines.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel::listing {

namespace {

using analysis::Item;
using analysis::ItemKind;

LineKind KindOf(const Item& item) {
    switch (item.kind) {
        case ItemKind::Instruction: return LineKind::Instruction;
        case ItemKind::BasicLine: return LineKind::Basic;
        case ItemKind::Text: return LineKind::Text;
        case ItemKind::ScreenText: return LineKind::Screen;
        case ItemKind::Word: return LineKind::Words;
        case ItemKind::Fill: return LineKind::Fill;
        case ItemKind::Graphics:
            return item.shape == analysis::GraphicShape::Sprite || item.shape == analysis::GraphicShape::SpriteMc
                       ? LineKind::Sprite
                       : LineKind::Char;
        case ItemKind::Data: break;
    }
    return LineKind::Data;
}

// Gathers the lines as the listing tells them.
class Gatherer final : public ItemLines {
public:
    explicit Gatherer(ItemListing& listing) : listing_(listing) {}

private:
    void Started(ItemListing&& head) override { listing_ = std::move(head); }
    void Take(ItemLine&& line) override { listing_.items.push_back(std::move(line)); }

    ItemListing& listing_;
};

}  // namespace

void ItemLines::Begin(const analysis::AnalysedProgram& program) {
    program_ = &program;
    ItemListing head;
    head.loadAddress = program.loadAddress;
    head.bodyLength = program.bodyLength;
    head.moved = program.moved;
    head.machine = program.machine.Get().name;
    for (const analysis::Label& label : program.labels) head.names.push_back({label.name, label.address, true});
    for (const analysis::Symbol& symbol : program.symbols) head.names.push_back({symbol.name, symbol.address, false});
    for (const analysis::Note& note : program.notes) head.notes.push_back({program.AddressAt(note.offset), note.text});
    Started(std::move(head));
}

void ItemLines::Above(std::int64_t line) {
    if (above_ < 0) above_ = line;
}

void ItemLines::Line(const ListedLine& line) {
    const Item& item = *line.item;
    ItemLine out;
    out.line = line.line;
    out.firstLine = line.line;
    out.offset = line.offset;
    out.length = line.length;
    out.address = program_->AddressAt(line.offset);
    out.kind = KindOf(item);
    out.text = line.text;
    out.comment = line.comment;
    const bool first = line.offset == item.offset;
    if (first) {
        if (above_ >= 0) out.firstLine = above_;
        const auto& labels = program_->labels;
        while (nextLabel_ < labels.size() && labels[nextLabel_].offset < item.offset) ++nextLabel_;
        if (nextLabel_ < labels.size() && labels[nextLabel_].offset == item.offset) out.label = labels[nextLabel_].name;
    }
    above_ = -1;
    // What the line leads to: its operand, and the table bytes it holds.
    std::vector<int>& refs = out.references;
    if (first && item.target >= 0 && (item.kind == ItemKind::Instruction || item.kind == ItemKind::Word))
        refs.push_back(item.target);
    if (first && item.pointer >= 0) refs.push_back(item.pointer);
    if (item.kind != ItemKind::Instruction) {
        const auto& slots = program_->tableSlots;
        while (nextSlot_ < slots.size() && slots[nextSlot_].offset < line.offset) ++nextSlot_;
        for (std::size_t n = nextSlot_; n < slots.size() && slots[n].offset < line.offset + line.length; ++n)
            refs.push_back(slots[n].address);
    }
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    Take(std::move(out));
}

std::string_view LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::Instruction: return "instruction";
        case LineKind::Data: return "data";
        case LineKind::Text: return "text";
        case LineKind::Screen: return "screen";
        case LineKind::Words: return "words";
        case LineKind::Fill: return "fill";
        case LineKind::Sprite: return "sprite";
        case LineKind::Char: return "char";
        case LineKind::Basic: return "basic";
    }
    return "data";
}

const ItemLine* ItemListing::LineAt(int address) const {
    for (const ItemLine& line : items)
        if (address >= line.address && address < line.address + static_cast<int>(std::max<std::uint32_t>(1, line.length)))
            return &line;
    return nullptr;
}

std::string ItemListing::TextOf(int from, int to, std::int64_t maxLines, int* next) const {
    std::int64_t first = -1, last = -1;
    if (next) *next = -1;
    for (const ItemLine& line : items) {
        if (line.address < from || line.address > to) continue;
        const std::int64_t start = first < 0 ? line.firstLine : std::min(first, line.firstLine);
        if (first >= 0 && line.line - start + 1 > maxLines) {
            if (next) *next = line.address;
            break;
        }
        first = start;
        last = std::max(last, line.line);
    }
    if (first < 0) return {};
    std::size_t at = 0;
    for (std::int64_t n = 0; n < first && at != std::string::npos; ++n) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return {};
    std::size_t end = at;
    for (std::int64_t n = first; n <= last && end != std::string::npos; ++n) {
        end = text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

ItemListing ListItems(const program::ProgramImage& image, ListingOptions options, const c64::CommentSource& comments) {
    options.Analyze = 1;
    ItemListing listing;
    Gatherer gatherer(listing);
    program::StringSink sink;
    ListingControl control;
    control.lines = &gatherer;
    // What lies past $FFFF has no address of its own to be found by: the
    // listing ends soon after it starts.
    const std::uint64_t covered = static_cast<std::uint64_t>(
        std::min<std::int64_t>(image.BodyLength(), std::max(0, 0x10000 - image.LoadAddress)));
    control.proceed = [covered](std::uint64_t done) { return done < covered; };
    WriteListing(image, options, comments, sink, control);
    listing.text = std::move(sink.text);
    const std::int64_t end = static_cast<std::int64_t>(covered);
    const auto past = std::find_if(listing.items.begin(), listing.items.end(),
                                   [end](const ItemLine& line) { return line.offset >= end; });
    listing.items.erase(past, listing.items.end());
    return listing;
}

}  // namespace korpel::listing
