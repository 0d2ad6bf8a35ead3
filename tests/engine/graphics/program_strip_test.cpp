#include "graphics/program_strip.h"

#include <gtest/gtest.h>

namespace korpel::graphics {
namespace {

listing::ListingMap MapOf(std::int64_t length, const std::vector<std::pair<std::int64_t, listing::ListedKind>>& stretches) {
    listing::ListingMap map;
    map.SetBody(0x1000, length);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const std::int64_t end = i + 1 < stretches.size() ? stretches[i + 1].first : length;
        map.Add({static_cast<std::int64_t>(i), stretches[i].first, static_cast<std::uint32_t>(end - stretches[i].first),
                 -1, -1, stretches[i].second});
    }
    return map;
}

std::string Shades(const std::vector<StripRow>& rows) {
    std::string text;
    for (const StripRow& row : rows) text += " CDTGU"[static_cast<int>(row.shade)];
    return text;
}

TEST(ProgramStrip, EachRowTakesWhatCoversMostOfItsShare) {
    // 100 bytes in 10 rows of 10: code 0-24, data 25-59, graphics 60-99;
    // row 2 (20-29) is half code, half data: code has 5, data 5 - the
    // first shade wins a tie.
    const listing::ListingMap map =
        MapOf(100, {{0, listing::ListedKind::Instruction}, {25, listing::ListedKind::Data}, {60, listing::ListedKind::Graphics}});
    EXPECT_EQ(Shades(ProgramStrip(map, 10)), "CCCDDDGGGG");
    // Fewer bytes than rows: each byte several rows, no gaps.
    const listing::ListingMap small = MapOf(3, {{0, listing::ListedKind::Instruction}, {1, listing::ListedKind::Text}, {2, listing::ListedKind::NoOpcode}});
    EXPECT_EQ(Shades(ProgramStrip(small, 9)), "CCCTTTUUU");
    EXPECT_EQ(Shades(ProgramStrip(MapOf(0, {}), 4)), "    ");
    EXPECT_TRUE(ProgramStrip(map, 0).empty());
}

TEST(ProgramStrip, MarksAndTheViewsPlace) {
    const listing::ListingMap map = MapOf(1000, {{0, listing::ListedKind::Data}});
    const std::vector<StripRow> rows = ProgramStrip(map, 10, {{250, 260}, {999, 999}});
    std::string marked;
    for (const StripRow& row : rows) marked += row.marked ? 'x' : '.';
    EXPECT_EQ(marked, "..x......x");
    EXPECT_EQ(StripRowsOf(1000, 10, 100, 399).top, 1);
    EXPECT_EQ(StripRowsOf(1000, 10, 100, 399).bottom, 3);
    EXPECT_EQ(StripRowsOf(3, 9, 1, 1).top, 3);
    EXPECT_EQ(StripRowsOf(3, 9, 1, 1).bottom, 5);
    EXPECT_EQ(StripOffsetOf(1000, 10, 3), 300);
    EXPECT_EQ(StripOffsetOf(1000, 10, 50), 900);  // past the end: the last row
    EXPECT_EQ(StripOffsetOf(3, 9, 8), 2);
}

}  // namespace
}  // namespace korpel::graphics
