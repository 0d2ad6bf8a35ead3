#include "graphics/program_strip.h"

#include <algorithm>
#include <array>

namespace korpel::graphics {

namespace {

// Row r's share of a body of `length` bytes in `rows` rows begins at
// r * length / rows and holds at least that byte.
std::int64_t StartOf(std::int64_t length, int rows, std::int64_t r) { return r * length / rows; }
std::int64_t EndOf(std::int64_t length, int rows, std::int64_t r) {
    return std::max(StartOf(length, rows, r) + 1, StartOf(length, rows, r + 1));
}

// The last row whose share begins at or before `offset`.
int LastRowFrom(std::int64_t length, int rows, std::int64_t offset) {
    int low = 0, high = rows - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (StartOf(length, rows, mid) <= offset)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The first row whose share ends after `offset`.
int FirstRowTo(std::int64_t length, int rows, std::int64_t offset) {
    int low = 0, high = rows - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (EndOf(length, rows, mid) > offset)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void ShowMarks(std::vector<StripRow>& strip, std::int64_t length, const std::vector<MarkedStretch>& marks) {
    const int rows = static_cast<int>(strip.size());
    for (const MarkedStretch& mark : marks) {
        if (mark.last < 0 || mark.first >= length || mark.first > mark.last) continue;
        const StripSpan span = StripRowsOf(length, rows, mark.first, mark.last);
        for (int r = span.top; r <= span.bottom; ++r) strip[static_cast<std::size_t>(r)].marked = true;
    }
}

}  // namespace

StripShade ShadeOf(listing::ListedKind kind) {
    switch (kind) {
        case listing::ListedKind::Instruction: return StripShade::Code;
        case listing::ListedKind::Data: return StripShade::Data;
        case listing::ListedKind::Text: return StripShade::Text;
        case listing::ListedKind::Graphics: return StripShade::Graphics;
        case listing::ListedKind::NoOpcode:
        case listing::ListedKind::CutOff: return StripShade::Unknown;
    }
    return StripShade::Unknown;
}

std::int64_t StripOffsetOf(std::int64_t bodyLength, int rows, int row) {
    if (rows <= 0 || bodyLength <= 0) return 0;
    row = std::clamp(row, 0, rows - 1);
    return std::min<std::int64_t>(bodyLength - 1, StartOf(bodyLength, rows, row));
}

StripSpan StripRowsOf(std::int64_t bodyLength, int rows, std::int64_t first, std::int64_t last) {
    if (rows <= 0 || bodyLength <= 0) return {};
    first = std::clamp<std::int64_t>(first, 0, bodyLength - 1);
    last = std::clamp<std::int64_t>(last, first, bodyLength - 1);
    return {FirstRowTo(bodyLength, rows, first), LastRowFrom(bodyLength, rows, last)};
}

std::vector<MarkedStretch> UserMarks(const listing::ListingOptions& options, int load) {
    std::vector<MarkedStretch> marks;
    if (!options.Analyze) return marks;
    for (const analysis::Mark& mark : options.Marks) {
        marks.push_back({mark.range.first - load, mark.range.last - load});
        // A split table's other half is bytes of the program too.
        if (analysis::FactsOf(mark.kind).meaning == analysis::MarkMeaning::Split)
            marks.push_back({mark.second.first - load, mark.second.last - load});
    }
    for (std::uint16_t entry : options.Entries) marks.push_back({entry - load, entry - load});
    return marks;
}

std::vector<StripRow> ProgramStrip(const listing::ListingMap& map, int rows, const std::vector<MarkedStretch>& marks) {
    std::vector<StripRow> strip(static_cast<std::size_t>(std::max(rows, 0)));
    const std::int64_t length = map.BodyLength();
    if (rows <= 0 || length <= 0) return strip;
    // Bytes of each shade a row holds, filled item by item: an item adds to
    // the rows it spans, so the cost is items plus rows.
    constexpr int kShades = 6;
    if (length < rows) {
        // Each byte has rows of its own: a row takes the item of its byte.
        for (int r = 0; r < rows; ++r)
            if (const listing::ListedItem* item = map.ItemCovering(StartOf(length, rows, r)))
                strip[static_cast<std::size_t>(r)].shade = ShadeOf(item->kind);
        ShowMarks(strip, length, marks);
        return strip;
    }
    std::vector<std::array<std::int64_t, kShades>> counts(strip.size(), std::array<std::int64_t, kShades>{});
    // Items come in offset order, so the rows are walked once beside them;
    // each row's first offset is worked out once.
    std::vector<std::int64_t> starts(static_cast<std::size_t>(rows) + 1);
    for (int r = 0; r <= rows; ++r) starts[static_cast<std::size_t>(r)] = StartOf(length, rows, r);
    std::size_t row = 0;
    for (const listing::ListedItem& item : map.Items()) {
        if (item.offset >= length) break;
        const int shade = static_cast<int>(ShadeOf(item.kind));
        std::int64_t at = item.offset;
        const std::int64_t end = std::min<std::int64_t>(length, item.offset + item.length);
        while (row > 0 && starts[row] > at) --row;  // only where items overlap
        while (starts[row + 1] <= at) ++row;
        while (at < end) {
            const std::int64_t stop = std::min(end, starts[row + 1]);
            counts[row][shade] += stop - at;
            at = stop;
            if (at < end) ++row;
        }
    }
    for (int r = 0; r < rows; ++r) {
        const auto& c = counts[static_cast<std::size_t>(r)];
        int best = 0;
        for (int s = 1; s < kShades; ++s)
            if (c[s] > c[best]) best = s;
        strip[static_cast<std::size_t>(r)].shade = c[best] > 0 ? static_cast<StripShade>(best) : StripShade::Empty;
    }
    ShowMarks(strip, length, marks);
    return strip;
}

}  // namespace korpel::graphics
