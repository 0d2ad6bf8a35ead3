#include "listing/listed_items.h"

#include <algorithm>

#include "listing/listed_lines.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace korpel {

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
class Gatherer final : public ListedLines {
public:
    explicit Gatherer(ItemListing& listing) : listing_(listing) {}

    void Begin(const analysis::AnalysedProgram& program) override {
        program_ = &program;
        listing_.loadAddress = program.loadAddress;
        listing_.bodyLength = program.bodyLength;
        listing_.moved = program.moved;
        listing_.machine = program.machine.Get().name;
        for (const analysis::Label& label : program.labels) listing_.names.push_back({label.name, label.address, true});
        for (const analysis::Symbol& symbol : program.symbols)
            listing_.names.push_back({symbol.name, symbol.address, false});
        for (const analysis::Note& note : program.notes)
            listing_.notes.push_back({program.AddressAt(note.offset), note.text});
    }

    void Above(std::int64_t line) override {
        if (above_ < 0) above_ = line;
    }

    void Line(const ListedLine& line) override {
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
        if (line.offset == item.offset) {
            if (above_ >= 0) out.firstLine = above_;
            const auto& labels = program_->labels;
            while (nextLabel_ < labels.size() && labels[nextLabel_].offset < item.offset) ++nextLabel_;
            if (nextLabel_ < labels.size() && labels[nextLabel_].offset == item.offset)
                out.label = labels[nextLabel_].name;
        }
        above_ = -1;
        References(item, line, out.references);
        listing_.items.push_back(std::move(out));
    }

private:
    void References(const Item& item, const ListedLine& line, std::vector<int>& out) {
        const bool first = line.offset == item.offset;
        if (first && item.target >= 0 && (item.kind == ItemKind::Instruction || item.kind == ItemKind::Word))
            out.push_back(item.target);
        if (first && item.pointer >= 0) out.push_back(item.pointer);
        if (item.kind != ItemKind::Instruction) {
            const auto& slots = program_->tableSlots;
            while (nextSlot_ < slots.size() && slots[nextSlot_].offset < line.offset) ++nextSlot_;
            for (std::size_t n = nextSlot_; n < slots.size() && slots[n].offset < line.offset + line.length; ++n)
                out.push_back(slots[n].address);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    ItemListing& listing_;
    const analysis::AnalysedProgram* program_ = nullptr;
    std::int64_t above_ = -1;
    std::size_t nextLabel_ = 0, nextSlot_ = 0;
};

}  // namespace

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

ItemListing ListItems(const ProgramImage& image, ListingOptions options, const c64::CommentSource& comments) {
    options.Analyze = 1;
    ItemListing listing;
    Gatherer gatherer(listing);
    StringSink sink;
    ListingControl control;
    control.lines = &gatherer;
    WriteListing(image, options, comments, sink, control);
    listing.text = std::move(sink.text);
    return listing;
}

}  // namespace korpel
