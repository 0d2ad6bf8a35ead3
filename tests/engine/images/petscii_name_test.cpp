#include "images/petscii_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace korpel::images {
namespace {

DirectoryEntry Named(const std::vector<std::uint8_t>& name) {
    DirectoryEntry entry;
    entry.name.fill(0xA0);
    std::copy(name.begin(), name.end(), entry.name.begin());
    entry.nameLength = static_cast<int>(name.size());
    entry.readable = ReadableName(name);
    return entry;
}

DirectoryEntry Named(const char* name) {
    return Named(std::vector<std::uint8_t>(name, name + std::strlen(name)));
}

TEST(ReadableName, EveryByteIsPlainAsciiAndTypesBackToItself) {
    for (int b = 0; b < 256; ++b) {
        const DirectoryEntry entry = Named(std::vector<std::uint8_t>{static_cast<std::uint8_t>(b), 0x41});
        for (char c : entry.readable) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
        EXPECT_TRUE(NameMatches(entry.readable, entry)) << b << " " << entry.readable;
    }
    EXPECT_EQ(ReadableName(std::vector<std::uint8_t>{0x41, 0x61, 0xC1, 0x5C, 0xA0, 0x00, 0x5D, 0x2A}),
              "AAA{$5C}{$A0}{$00}]*");
}

// Every byte of a name, class by class as the PETSCII table has them: the
// letters in either case and at $61-$7A as capitals, $20-$40, '[' and ']'
// as themselves, every other byte (the pound, the arrows, graphics,
// controls, the shifted space) as {$XX}.
TEST(ReadableName, EachByteAsItsClassShowsIt) {
    for (int b = 0; b < 256; ++b) {
        std::string expected;
        if (b >= 0x41 && b <= 0x5A) expected = std::string(1, static_cast<char>(b));
        else if (b >= 0x61 && b <= 0x7A) expected = std::string(1, static_cast<char>(b - 0x20));
        else if (b >= 0xC1 && b <= 0xDA) expected = std::string(1, static_cast<char>(b - 0x80));
        else if ((b >= 0x20 && b <= 0x40) || b == 0x5B || b == 0x5D) expected = std::string(1, static_cast<char>(b));
        else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "{$%02X}", b);
            expected = escaped;
        }
        EXPECT_EQ(ReadableName(std::vector<std::uint8_t>{static_cast<std::uint8_t>(b)}), expected) << b;
    }
}

TEST(NameMatches, AsCommodoreDosMatches) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"DEMO", "DEMO", true},       {"demo", "DEMO", true},      {"DEM", "DEMO", false},
        {"DEMOS", "DEMO", false},     {"D*", "DEMO", true},        {"*", "DEMO", true},
        {"*", "", true},              {"", "", true},              {"", "A", false},
        {"D?MO", "DEMO", true},       {"D?MO", "DMO", false},      {"????", "DEMO", true},
        {"???", "DEMO", false},       {"DE*X", "DEMO", true},      {"X*", "DEMO", false},
        {"{$44}EMO", "DEMO", true},   {"{$44", "{$44", true},      {"A,B", "A,B", true},
    };
    for (const auto& c : cases) EXPECT_EQ(NameMatches(c.pattern, Named(c.name)), c.matches) << c.pattern << " / " << c.name;
    // Shifted letters, as some tools write names, match the typed letter.
    EXPECT_TRUE(NameMatches("demo", Named(std::vector<std::uint8_t>{0xC4, 0xC5, 0xCD, 0xCF})));
    EXPECT_FALSE(NameMatches("{$44}EMO", Named(std::vector<std::uint8_t>{0xC4, 0xC5, 0xCD, 0xCF})));
}

}  // namespace
}  // namespace korpel::images
