#include "listing/listing_map.h"

#include <algorithm>

namespace korpel {

void ListingMap::Clear() {
    loadAddress_ = 0;
    bodyLength_ = 0;
    items_.clear();
    labels_.clear();
}

void ListingMap::SetBody(int loadAddress, std::int64_t bodyLength) {
    loadAddress_ = loadAddress & 0xFFFF;
    bodyLength_ = bodyLength;
}

void ListingMap::AddLabel(std::string name, std::uint16_t address) { labels_.emplace_back(std::move(name), address); }

const ListedItem* ListingMap::ItemAtLine(std::int64_t line) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), line,
                               [](const ListedItem& item, std::int64_t l) { return item.line < l; });
    return it != items_.end() && it->line == line ? &*it : nullptr;
}

const ListedItem* ListingMap::ItemCovering(std::int64_t offset) const {
    if (offset < 0 || offset >= bodyLength_) return nullptr;
    auto it = std::upper_bound(items_.begin(), items_.end(), offset,
                               [](std::int64_t o, const ListedItem& item) { return o < item.offset; });
    if (it == items_.begin()) return nullptr;
    --it;
    return offset < it->offset + static_cast<std::int64_t>(it->length) ? &*it : nullptr;
}

std::optional<std::int64_t> ListingMap::OffsetOfAddress(int address) const {
    if (address < 0 || address > 0xFFFF || bodyLength_ == 0) return std::nullopt;
    const std::int64_t offset = (address - loadAddress_ + 0x10000) & 0xFFFF;
    if (offset < bodyLength_) return offset;
    return std::nullopt;
}

std::optional<std::uint16_t> ListingMap::LabelAddress(std::string_view name) const {
    for (const auto& [label, address] : labels_)
        if (label == name) return address;
    return std::nullopt;
}

std::vector<const ListedItem*> ListingMap::ReferencesTo(int address) const {
    std::vector<const ListedItem*> found;
    for (const ListedItem& item : items_)
        if (item.target == address) found.push_back(&item);
    return found;
}

}  // namespace korpel
