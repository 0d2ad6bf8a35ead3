#include "listing/listing_map.h"

#include <algorithm>
#include <cctype>

namespace korpel::listing {

void ListingMap::Clear() {
    loadAddress_ = 0;
    bodyLength_ = 0;
    items_.clear();
    labels_.clear();
    symbols_.clear();
    namedLines_.clear();
    dataReferences_.clear();
    linesAbove_.clear();
    pictures_.clear();
}

void ListingMap::SetBody(int loadAddress, std::int64_t bodyLength) {
    loadAddress_ = loadAddress & 0xFFFF;
    bodyLength_ = bodyLength;
}

void ListingMap::AddLabel(std::string name, std::uint16_t address) { labels_.emplace_back(std::move(name), address); }

void ListingMap::AddSymbol(std::string name, std::uint16_t address, std::uint8_t size, std::int64_t line) {
    symbols_.emplace_back(std::move(name), namedLines_.size());
    namedLines_.push_back({line, address, size, false});
}

const ListedItem* ListingMap::ItemAtLine(std::int64_t line) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), line,
                               [](const ListedItem& item, std::int64_t l) { return item.line < l; });
    return it != items_.end() && it->line == line ? &*it : nullptr;
}

const ListedItem* ListingMap::ItemFromLine(std::int64_t line) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), line,
                               [](const ListedItem& item, std::int64_t l) { return item.line < l; });
    return it != items_.end() ? &*it : nullptr;
}

const ListedItem* ListingMap::ItemCovering(std::int64_t offset) const {
    if (offset < 0 || offset >= bodyLength_) return nullptr;
    auto it = std::upper_bound(items_.begin(), items_.end(), offset,
                               [](std::int64_t o, const ListedItem& item) { return o < item.offset; });
    if (it == items_.begin()) return nullptr;
    --it;
    return offset < it->offset + static_cast<std::int64_t>(it->length) ? &*it : nullptr;
}

const analysis::PictureRange* ListingMap::PictureCovering(std::int64_t offset) const {
    auto it = std::upper_bound(pictures_.begin(), pictures_.end(), offset,
                               [](std::int64_t o, const analysis::PictureRange& p) { return o < p.offset; });
    if (it == pictures_.begin()) return nullptr;
    --it;
    return offset < it->offset + it->length ? &*it : nullptr;
}

std::optional<std::int64_t> ListingMap::OffsetOfAddress(int address) const {
    if (address < 0 || address > 0xFFFF || bodyLength_ == 0) return std::nullopt;
    const std::int64_t offset = (address - loadAddress_ + 0x10000) & 0xFFFF;
    if (offset < bodyLength_) return offset;
    return std::nullopt;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::uint16_t> ListingMap::LabelAddress(std::string_view name) const {
    for (const auto& [label, address] : labels_)
        if (SameName(label, name)) return address;
    if (const NamedLine* symbol = SymbolLine(name)) return symbol->address;
    return std::nullopt;
}

const NamedLine* ListingMap::SymbolLine(std::string_view name) const {
    for (const auto& [symbol, index] : symbols_)
        if (SameName(symbol, name)) return &namedLines_[index];
    return nullptr;
}

const NamedLine* ListingMap::NamedLineAt(std::int64_t line) const {
    auto it = std::lower_bound(namedLines_.begin(), namedLines_.end(), line,
                               [](const NamedLine& named, std::int64_t l) { return named.line < l; });
    return it != namedLines_.end() && it->line == line ? &*it : nullptr;
}

bool ListingMap::StandsAbove(std::int64_t line) const {
    if (NamedLineAt(line)) return true;
    return std::binary_search(linesAbove_.begin(), linesAbove_.end(), line);
}

std::vector<const ListedItem*> ListingMap::ReferencesTo(int address) const {
    std::vector<const ListedItem*> found;
    for (const ListedItem& item : items_)
        if (item.target == address || item.labelHalf == address) found.push_back(&item);
    return found;
}

std::vector<std::int64_t> ListingMap::DataLinesReferringTo(int address) const {
    std::vector<std::int64_t> lines;
    for (const auto& [line, to] : dataReferences_)
        if (to == address && (lines.empty() || lines.back() != line)) lines.push_back(line);
    return lines;
}

}  // namespace korpel::listing
