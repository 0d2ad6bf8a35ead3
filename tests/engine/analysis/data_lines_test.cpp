// The readable text of data lines, written down from the PETSCII table:
// unshifted letters $41-$5A as capitals, shifted letters ($C1-$DA, and their
// copies at $61-$7A) in lower case, '.' for a byte with no single character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/data_lines.h"

namespace korpel::analysis {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReadableText, ShowsEachKindOfCharacterAsThePetsciiTableHasIt) {
    const struct {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{'H', 'E', 'L', 'L'}, "HELL"},
        {{0xC8, 0xC5, 0xCC, 0xCC}, "hell"},           // shifted letters
        {{0xC1, 0xDA}, "az"},                          // the first and the last of them
        {{0x61, 0x7A}, "az"},                          // their copies
        {{'A', 0xC1, 'Z', 0xDA}, "AaZz"},
        {{'0', '9', ' ', '!'}, "09 !"},
        {{'@', '[', ']', '='}, "@[]="},
        {{'A', 0x5C, 'B', 'C'}, "A.BC"},               // the pound sign has no one character
        {{0xFF, 'P', 'I', 0x0D}, ".PI."},              // nor pi, nor RETURN
        {{0x60, 'A', 'B', 0xDB}, ".AB."},              // graphics either side of the letters
        {{0xC0, 0x5E, 0x5F, 0xE0}, ""},                // one readable character alone: no text
        {{'A', 0x00, 'B', 0x00}, ""},                  // printable, but never two together
        {{'A'}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string hex;
        for (std::uint8_t b : c.bytes) hex += " " + std::to_string(b);
        EXPECT_EQ(ReadableText(c.bytes), c.text) << hex;
    }
}

// Two letters at every position of lines of every length, the last pair
// included: the text appears, in place, with '.' around it.
TEST(ReadableText, FindsAPairOfCharactersAtEveryPosition) {
    for (std::size_t length = 2; length <= 9; ++length) {
        for (std::size_t at = 0; at + 1 < length; ++at) {
            for (const auto& [pair, shown] : {std::pair{Bytes{'O', 'K'}, "OK"}, std::pair{Bytes{0xCF, 0xCB}, "ok"}}) {
                Bytes bytes(length, 0x00);
                bytes[at] = pair[0];
                bytes[at + 1] = pair[1];
                std::string expected(length, '.');
                expected.replace(at, 2, shown);
                EXPECT_EQ(ReadableText(bytes), expected) << "length " << length << ", pair at " << at;
            }
        }
    }
}

// Data lines of four bytes, cut where a label stands, each with the text of
// its own bytes only.
TEST(AppendDataItems, CutsLinesOfFourAndGivesEachItsOwnText) {
    const Bytes body = {'H', 'E', 'L', 'L', 0xCF, 0xD7, 0x00, 0x01, 0x02, 'A', 'B', 'C', 'D', 'E', 0x00};
    std::vector<std::uint8_t> breaks(body.size(), 0);
    breaks[9] = 1;  // a label at "ABCDE"
    std::vector<Item> items;
    AppendDataItems(items, body, 0, static_cast<std::int64_t>(body.size()), breaks);
    const struct {
        std::int64_t offset;
        std::uint32_t length;
        const char* comment;
    } expected[] = {{0, 4, "HELL"}, {4, 4, "ow.."}, {8, 1, ""}, {9, 4, "ABCD"}, {13, 2, ""}};
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].offset, expected[i].offset) << i;
        EXPECT_EQ(items[i].length, expected[i].length) << i;
        EXPECT_EQ(items[i].kind, ItemKind::Data) << i;
        EXPECT_EQ(items[i].comment, expected[i].comment) << i;
    }
}

}  // namespace
}  // namespace korpel::analysis
