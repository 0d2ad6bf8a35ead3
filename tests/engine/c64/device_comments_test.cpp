#include "c64/device_comments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korpel {
namespace {

std::string Lookup(int address) {
    CommentText out;
    LookupDeviceComment(address, out);
    return std::string(out.View());
}

std::string TextAt(int address) {
    for (int r = 0; DeviceCommentTable[r].address != -1; ++r)
        if (DeviceCommentTable[r].address == address) return DeviceCommentTable[r].text;
    return {};
}

TEST(DeviceCommentTable, HoldsTheFourChipsInAddressOrder) {
    struct Chip {
        int first, last;
        const char* prefix;
        int expected;
        int count = 0;
    } chips[] = {
        {0xD000, 0xD02E, "VIC ", 47},
        {0xD400, 0xD41C, "SID ", 29},
        {0xDC00, 0xDC0F, "CIA#1 ", 16},
        {0xDD00, 0xDD0F, "CIA#2 ", 16},
    };
    std::size_t longest = 0;
    int r = 0;
    for (; DeviceCommentTable[r].address != -1; ++r) {
        const DeviceComment& c = DeviceCommentTable[r];
        if (r > 0) {
            EXPECT_LT(DeviceCommentTable[r - 1].address, c.address);
        }
        const std::string text = c.text;
        EXPECT_FALSE(text.empty());
        longest = std::max(longest, text.size());
        int owners = 0;
        for (Chip& chip : chips) {
            if (c.address < chip.first || c.address > chip.last) continue;
            ++chip.count, ++owners;
            EXPECT_EQ(text.rfind(chip.prefix, 0), 0u) << text;
        }
        EXPECT_EQ(owners, 1) << std::hex << c.address;
    }
    EXPECT_EQ(r, kDeviceCommentCount);
    for (const Chip& chip : chips) EXPECT_EQ(chip.count, chip.expected) << chip.prefix;
    EXPECT_EQ(longest, 59u);
    EXPECT_STREQ(DeviceCommentTable[r].text, "");
}

TEST(LookupDeviceComment, CountsOverAllAddresses) {
    int plain = 0, vicMirrors = 0, sidMirrors = 0, cia1Mirrors = 0, cia2Mirrors = 0;
    std::size_t longest = 0;
    for (int a = 0; a <= 0xFFFF; ++a) {
        const std::string text = Lookup(a);
        if (text.empty()) continue;
        longest = std::max(longest, text.size());
        const bool mirror = text.size() > 9 && text.compare(text.size() - 9, 9, " (mirror)") == 0;
        if (!mirror) {
            ++plain;
            EXPECT_EQ(text, TextAt(a)) << std::hex << a;
            continue;
        }
        if (a < 0xD400) ++vicMirrors;
        else if (a < 0xD800) ++sidMirrors;
        else if (a < 0xDD00) ++cia1Mirrors;
        else ++cia2Mirrors;
        EXPECT_TRUE(TextAt(a).empty()) << std::hex << a;
    }
    EXPECT_EQ(plain, 108);
    EXPECT_EQ(vicMirrors, 705);
    EXPECT_EQ(sidMirrors, 899);
    EXPECT_EQ(cia1Mirrors, 240);
    EXPECT_EQ(cia2Mirrors, 240);
    EXPECT_EQ(longest, 68u);
}

TEST(LookupDeviceComment, NamesRegistersAndTheirMirrors) {
    const std::string mirror = " (mirror)";
    const struct {
        int address;
        std::string text;
    } cases[] = {
        {0xD020, "VIC Screen border colour"},
        {0xD060, "VIC Screen border colour" + mirror},
        {0xD3E0, "VIC Screen border colour" + mirror},
        {0xD000, "VIC Sprite 0 - x position"},
        {0xD040, "VIC Sprite 0 - x position" + mirror},
        {0xD051, TextAt(0xD011) + mirror},
        {0xD3D1, TextAt(0xD011) + mirror},
        {0xD420, "SID Voice 1 - frequency (LSB)" + mirror},
        {0xD7FC, "SID Envelope generator 3 output" + mirror},
        {0xD412, "SID Envelope 3 - control register"},
        {0xD414, "SID Voice 3 - sustain/release levels"},
        {0xDC10, "CIA#1 Port A (Joyport2)" + mirror},
        {0xDCFF, "CIA#1 Control register B" + mirror},
        {0xDD00, "CIA#2 Port A"},
        {0xDDFF, "CIA#2 Control register B" + mirror},
        // Registers that do not exist, and their mirrors, have no comment
        // and no suffix.
        {0xD02F, ""}, {0xD03F, ""}, {0xD06F, ""}, {0xD3FF, ""},
        {0xD41D, ""}, {0xD41F, ""}, {0xD43F, ""}, {0xD7FF, ""},
        // Outside the chips.
        {0xCFFF, ""}, {0xD800, ""}, {0xDBFF, ""}, {0xDE00, ""}, {0xDFFF, ""},
        {0x0000, ""}, {0x0001, ""}, {0xFFD2, ""}, {0xFFFA, ""}, {0xFFFF, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Lookup(c.address), c.text) << std::hex << c.address;
    EXPECT_EQ(Lookup(0xD051).size(), 68u);
}

TEST(LookupDeviceComment, EmptiesTheBufferFirst) {
    CommentText out;
    LookupDeviceComment(0xD051, out);
    ASSERT_FALSE(out.Empty());
    LookupDeviceComment(0xD02F, out);
    EXPECT_TRUE(out.Empty());
    LookupDeviceComment(0xD020, out);
    LookupDeviceComment(0xD020, out);
    EXPECT_EQ(out.View(), "VIC Screen border colour");
}

}  // namespace
}  // namespace korpel
