// The flow arrows' ends and their nesting, on a listing map made by hand.

#include <gtest/gtest.h>

#include <vector>

#include "listing/flow_arrows.h"
#include "listing/listing_map.h"

namespace korpel::listing {
namespace {

// Twenty two-byte items from $1000, item i on line i, with the opcodes and
// targets below; the rest NOPs.
struct Listing {
    ListingMap map;
    std::vector<std::uint8_t> body = std::vector<std::uint8_t>(40, 0xEA);

    Listing() {
        map.SetBody(0x1000, 40);
        struct Jump {
            int item;
            std::uint8_t opcode;
            int to;
        } jumps[] = {
            {10, 0xD0, 5},   // BNE back over five lines
            {8, 0xF0, 6},    // BEQ inside it
            {12, 0x4C, 18},  // JMP on
            {15, 0xD0, 2},   // BNE round all of them
            {3, 0x20, 17},   // JSR: comes back, no arrow
            {19, 0xAD, 1},   // LDA: no flow
        };
        std::vector<int> targets(20, -1);
        for (const Jump& j : jumps) {
            body[static_cast<std::size_t>(2 * j.item)] = j.opcode;
            targets[static_cast<std::size_t>(j.item)] = 0x1000 + 2 * j.to;
        }
        for (int i = 0; i < 20; ++i) map.Add({i, 2 * i, 2, targets[static_cast<std::size_t>(i)], -1, ListedKind::Instruction});
    }
};

struct Expected {
    std::int64_t from, to;
    int column;
};

void ExpectArrows(const std::vector<FlowArrow>& arrows, std::vector<Expected> expected) {
    ASSERT_EQ(arrows.size(), expected.size());
    for (const Expected& e : expected) {
        bool found = false;
        for (const FlowArrow& a : arrows)
            if (a.from == e.from && a.to == e.to) {
                found = true;
                EXPECT_EQ(a.column, e.column) << e.from << " to " << e.to;
            }
        EXPECT_TRUE(found) << e.from << " to " << e.to;
    }
}

TEST(FlowArrows, NestedArrowsStandInsideTheOnesAroundThem) {
    const Listing listing;
    const FlowArrows arrows(listing.map, listing.body);
    EXPECT_EQ(arrows.Size(), 4u);
    // The inner loop beside the text, the loop round it further out, the
    // jump on beside the text again (it overlaps neither), the branch round
    // all of them outermost.
    ExpectArrows(arrows.Visible(0, 19, 8), {{8, 6, 0}, {10, 5, 1}, {12, 18, 0}, {15, 2, 2}});
    // Fewer columns: the outermost is shared.
    ExpectArrows(arrows.Visible(0, 19, 2), {{8, 6, 0}, {10, 5, 1}, {12, 18, 0}, {15, 2, 1}});
}

TEST(FlowArrows, OnlyArrowsWithAnEndOnScreen) {
    const Listing listing;
    const FlowArrows arrows(listing.map, listing.body);
    // Lines 11-14: the jump from line 12 (its target below the screen); the
    // branch from 15 to 2 passes by with neither end there.
    ExpectArrows(arrows.Visible(11, 14, 8), {{12, 18, 0}});
    // Lines 16-19: the jump's target, from above the screen.
    ExpectArrows(arrows.Visible(16, 19, 8), {{12, 18, 0}});
    // Lines 5-7: the loop's target and the inner branch's; the loop's
    // source lies below and runs to the edge, outside the inner one.
    ExpectArrows(arrows.Visible(5, 7, 8), {{8, 6, 0}, {10, 5, 1}});
    EXPECT_TRUE(FlowArrows().Visible(0, 100, 8).empty());
}

}  // namespace
}  // namespace korpel::listing
