#include "analysis/graphic_items.h"

#include <algorithm>
#include <cstdio>


namespace korpel::analysis {

namespace {

constexpr int kSpriteBytes = 64;  // 21 rows of three bytes, then the pad byte
constexpr int kSpriteRowBytes = 3;
constexpr int kCharBytes = 8;

bool IsSprite(GraphicShape shape) { return shape == GraphicShape::Sprite || shape == GraphicShape::SpriteMc; }

}  // namespace

std::string GraphicHeading(GraphicShape shape, std::int32_t index, int address) {
    static const char* const kWords[] = {"sprite", "multicolour sprite", "character", "multicolour character"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %d at $%04X", kWords[static_cast<int>(shape)], static_cast<int>(index),
                  static_cast<unsigned>(address) & 0xFFFFu);
    return text;
}

GraphicMarks::GraphicMarks(int loadAddress, std::int64_t size, const AnalysisOptions& options,
                           std::span<const FoundGraphic> found) {
    for (const FoundGraphic& g : found) {
        if (g.kind == FoundGraphic::Kind::Bitmap || g.offset < 0 || g.offset + g.length > size) continue;
        if (shape_.empty()) {
            shape_.assign(static_cast<std::size_t>(size), 0);
            start_.assign(static_cast<std::size_t>(size), 0);
        }
        const GraphicShape shape = g.kind == FoundGraphic::Kind::Sprite ? (g.multicolour ? GraphicShape::SpriteMc : GraphicShape::Sprite)
                                                                         : (g.multicolour ? GraphicShape::CharMc : GraphicShape::Char);
        for (std::int64_t o = g.offset; o < g.offset + g.length; ++o) {
            shape_[static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(static_cast<int>(shape) + 1);
            start_[static_cast<std::size_t>(o)] = g.offset;
        }
    }
    // By kind: sprites, multicolour sprites, characters, multicolour characters.
    for (const MarkKindFacts& kind : MarkKinds()) {
        if (kind.meaning != MarkMeaning::Graphic) continue;
        const GraphicShape shape = kind.shape;
        for (const Mark& mark : options.marks) {
            if (mark.kind != kind.kind) continue;
            const AddressRange& r = mark.range;
            const std::int64_t first = std::max<std::int64_t>(0, std::int64_t{r.first} - loadAddress);
            const std::int64_t last = std::min<std::int64_t>(size - 1, std::int64_t{r.last} - loadAddress);
            if (first > last) continue;
            if (shape_.empty()) {
                shape_.assign(static_cast<std::size_t>(size), 0);
                start_.assign(static_cast<std::size_t>(size), 0);
            }
            // Numbered from the range's own first address, even where it
            // starts before the body.
            const std::int64_t start = std::int64_t{r.first} - loadAddress;
            for (std::int64_t o = first; o <= last; ++o) {
                shape_[static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(static_cast<int>(shape) + 1);
                start_[static_cast<std::size_t>(o)] = start;
            }
        }
    }
}

void GraphicMarks::AppendItems(std::vector<Item>& items, std::int64_t from, std::int64_t to,
                               const std::vector<std::uint8_t>& breaks,
                               const std::function<void(std::int64_t, std::int64_t)>& plain) const {
    std::int64_t o = from;
    while (o < to) {
        const auto at = static_cast<std::size_t>(o);
        std::int64_t end = o + 1;
        while (end < to && shape_[static_cast<std::size_t>(end)] == shape_[at] &&
               start_[static_cast<std::size_t>(end)] == start_[at])
            ++end;
        if (shape_[at] == 0)
            plain(o, end);
        else
            AppendRows(items, o, end, breaks);
        o = end;
    }
}

void GraphicMarks::AppendRows(std::vector<Item>& items, std::int64_t from, std::int64_t to,
                              const std::vector<std::uint8_t>& breaks) const {
    const auto shape = static_cast<GraphicShape>(shape_[static_cast<std::size_t>(from)] - 1);
    const std::int64_t start = start_[static_cast<std::size_t>(from)];
    const bool sprite = IsSprite(shape);
    const int itemBytes = sprite ? kSpriteBytes : kCharBytes;
    for (std::int64_t o = from; o < to;) {
        const std::int64_t within = (o - start) % itemBytes;
        Item& item = items.emplace_back();
        item.offset = o;
        if (sprite && within == kSpriteBytes - 1) {
            // The pad byte the VIC-II skips: plain data.
            item.length = 1;
            item.kind = ItemKind::Data;
        } else {
            const std::int64_t row = sprite ? kSpriteRowBytes - within % kSpriteRowBytes : 1;
            std::int64_t end = o + 1;
            while (end < o + row && end < to &&
                   !(static_cast<std::size_t>(end) < breaks.size() && breaks[static_cast<std::size_t>(end)]))
                ++end;
            item.length = static_cast<std::uint32_t>(end - o);
            item.kind = ItemKind::Graphics;
            item.shape = shape;
            if (within == 0) item.shapeIndex = static_cast<std::int32_t>((o - start) / itemBytes);
        }
        o += item.length;
    }
}

std::vector<PictureRange> GraphicMarks::Pictures(std::span<const FoundGraphic> found) const {
    std::vector<PictureRange> pictures;
    const auto size = static_cast<std::int64_t>(shape_.size());
    for (std::int64_t o = 0; o < size;) {
        const auto at = static_cast<std::size_t>(o);
        std::int64_t end = o + 1;
        while (end < size && shape_[static_cast<std::size_t>(end)] == shape_[at] &&
               start_[static_cast<std::size_t>(end)] == start_[at])
            ++end;
        if (shape_[at] != 0) {
            const auto shape = static_cast<GraphicShape>(shape_[at] - 1);
            pictures.push_back({start_[at], o, end - o,
                                IsSprite(shape) ? PictureRange::Kind::Sprites : PictureRange::Kind::Characters,
                                shape == GraphicShape::SpriteMc || shape == GraphicShape::CharMc});
        }
        o = end;
    }
    for (const FoundGraphic& g : found) {
        if (g.kind != FoundGraphic::Kind::Bitmap || g.offset < 0 || g.length <= 0) continue;
        if (!shape_.empty() && (g.offset + g.length > size || Covers(g.offset, g.offset + g.length))) continue;
        pictures.push_back({g.offset, g.offset, g.length, PictureRange::Kind::Bitmap, g.multicolour});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const PictureRange& a, const PictureRange& b) { return a.offset < b.offset; });
    return pictures;
}

bool GraphicMarks::Covers(std::int64_t from, std::int64_t to) const {
    if (shape_.empty()) return false;
    for (std::int64_t o = from; o < to; ++o)
        if (shape_[static_cast<std::size_t>(o)] != 0) return true;
    return false;
}

}  // namespace korpel::analysis
