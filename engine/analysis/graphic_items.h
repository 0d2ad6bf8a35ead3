#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/vic_setup.h"

namespace korpel::analysis {

// Which of the sprite and character ranges covers each byte of the body:
// those the analysis found from the VIC set-up (`found`; bitmaps are not
// among them), then the user's, so that the user's marks win; where the
// user's overlap, the one given later wins (sprites, then multicolour
// sprites, characters, multicolour characters, each in order).
class GraphicMarks {
public:
    GraphicMarks(int loadAddress, std::int64_t size, const AnalysisOptions& options,
                 std::span<const FoundGraphic> found = {});

    bool Empty() const { return shape_.empty(); }
    // The ranges of sprites and characters as they are listed, in body
    // order, with the bitmaps of `found` that no such range overlaps.
    std::vector<PictureRange> Pictures(std::span<const FoundGraphic> found) const;
    // Whether any byte of [from, to) is marked.
    bool Covers(std::int64_t from, std::int64_t to) const;

    // Appends the items for the data bytes [from, to): rows of the marked
    // graphics in their shape; each stretch between them goes to `plain`,
    // which lists it as any data is listed (its text found, its case kept).
    // A row is cut where `breaks` is set (a label or a name stands there),
    // as a data line is.
    void AppendItems(std::vector<Item>& items, std::int64_t from, std::int64_t to,
                     const std::vector<std::uint8_t>& breaks,
                     const std::function<void(std::int64_t, std::int64_t)>& plain) const;

private:
    void AppendRows(std::vector<Item>& items, std::int64_t from, std::int64_t to,
                    const std::vector<std::uint8_t>& breaks) const;

    std::vector<std::uint8_t> shape_;  // 0 for none, else GraphicShape + 1
    std::vector<std::int64_t> start_;  // the covering range's first offset
};

}  // namespace korpel::analysis
