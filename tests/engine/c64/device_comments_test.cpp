#include "c64/device_comments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korpel {
namespace {

std::string Lookup(int address) {
    c64::CommentText out;
    c64::LookupDeviceComment(address, out);
    return std::string(out.View());
}

std::string TextAt(int address) {
    for (int r = 0; c64::DeviceCommentTable[r].address != -1; ++r)
        if (c64::DeviceCommentTable[r].address == address) return c64::DeviceCommentTable[r].text;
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
    for (; c64::DeviceCommentTable[r].address != -1; ++r) {
        const c64::DeviceComment& c = c64::DeviceCommentTable[r];
        if (r > 0) {
            EXPECT_LT(c64::DeviceCommentTable[r - 1].address, c.address);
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
    EXPECT_EQ(r, c64::kDeviceCommentCount);
    for (const Chip& chip : chips) EXPECT_EQ(chip.count, chip.expected) << chip.prefix;
    EXPECT_EQ(longest, 59u);
    EXPECT_STREQ(c64::DeviceCommentTable[r].text, "");
}

// Every register's name written down one by one, not read from the table
// under test: what each VIC, SID and CIA register is, as the Programmer's
// Reference Guide's memory map describes them.
TEST(LookupDeviceComment, NamesEveryRegisterAsWrittenDown) {
    const struct {
        int address;
        const char* text;
    } registers[] = {
        {0xD000, "VIC Sprite 0 - x position"},
        {0xD001, "VIC Sprite 0 - y position"},
        {0xD002, "VIC Sprite 1 - x position"},
        {0xD003, "VIC Sprite 1 - y position"},
        {0xD004, "VIC Sprite 2 - x position"},
        {0xD005, "VIC Sprite 2 - y position"},
        {0xD006, "VIC Sprite 3 - x position"},
        {0xD007, "VIC Sprite 3 - y position"},
        {0xD008, "VIC Sprite 4 - x position"},
        {0xD009, "VIC Sprite 4 - y position"},
        {0xD00A, "VIC Sprite 5 - x position"},
        {0xD00B, "VIC Sprite 5 - y position"},
        {0xD00C, "VIC Sprite 6 - x position"},
        {0xD00D, "VIC Sprite 6 - y position"},
        {0xD00E, "VIC Sprite 7 - x position"},
        {0xD00F, "VIC Sprite 7 - y position"},
        {0xD010, "VIC Sprite flags - x position MSb's"},
        {0xD011, "VIC Control register 1 (raster line MSb/mode/hide/y-scroll)"},
        {0xD012, "VIC Raster line (lower 8 bits)"},
        {0xD013, "VIC Light pen x position"},
        {0xD014, "VIC Light pen y position"},
        {0xD015, "VIC Sprite flags - enable/disable"},
        {0xD016, "VIC Control register 2 (mode/x-scroll)"},
        {0xD017, "VIC Sprite flags - y expand"},
        {0xD018, "VIC Control register 3 (screen/charset pointers)"},
        {0xD019, "VIC Interrupt status register"},
        {0xD01A, "VIC Interrupt enable register"},
        {0xD01B, "VIC Sprite flags - screen data priority"},
        {0xD01C, "VIC Sprite flags - multi-colour mode"},
        {0xD01D, "VIC Sprite flags - x expand"},
        {0xD01E, "VIC Sprite flags - sprite to sprite collisions"},
        {0xD01F, "VIC Sprite flags - sprite to data collisions"},
        {0xD020, "VIC Screen border colour"},
        {0xD021, "VIC Screen page colour"},
        {0xD022, "VIC Charset multi-colour 1"},
        {0xD023, "VIC Charset multi-colour 2"},
        {0xD024, "VIC Charset multi-colour 3"},
        {0xD025, "VIC Sprite multi-colour 1"},
        {0xD026, "VIC Sprite multi-colour 2"},
        {0xD027, "VIC Sprite 0 colour"},
        {0xD028, "VIC Sprite 1 colour"},
        {0xD029, "VIC Sprite 2 colour"},
        {0xD02A, "VIC Sprite 3 colour"},
        {0xD02B, "VIC Sprite 4 colour"},
        {0xD02C, "VIC Sprite 5 colour"},
        {0xD02D, "VIC Sprite 6 colour"},
        {0xD02E, "VIC Sprite 7 colour"},
        {0xD400, "SID Voice 1 - frequency (LSB)"},
        {0xD401, "SID Voice 1 - frequency (MSB)"},
        {0xD402, "SID Voice 1 - pulse-width (LSB)"},
        {0xD403, "SID Voice 1 - pulse-width (high nybble)"},
        {0xD404, "SID Voice 1 - control register"},
        {0xD405, "SID Envelope 1 - attack/decay levels"},
        {0xD406, "SID Envelope 1 - sustain/release levels"},
        {0xD407, "SID Voice 2 - frequency (LSB)"},
        {0xD408, "SID Voice 2 - frequency (MSB)"},
        {0xD409, "SID Voice 2 - pulse-width (LSB)"},
        {0xD40A, "SID Voice 2 - pulse-width (high nybble)"},
        {0xD40B, "SID Voice 2 - control register"},
        {0xD40C, "SID Envelope 2 - attack/decay levels"},
        {0xD40D, "SID Envelope 2 - sustain/release levels"},
        {0xD40E, "SID Voice 3 - frequency (LSB)"},
        {0xD40F, "SID Voice 3 - frequency (MSB)"},
        {0xD410, "SID Voice 3 - pulse-width (LSB)"},
        {0xD411, "SID Voice 3 - pulse-width (high nybble)"},
        {0xD412, "SID Envelope 3 - control register"},
        {0xD413, "SID Envelope 3 - attack/decay levels"},
        {0xD414, "SID Voice 3 - sustain/release levels"},
        {0xD415, "SID Filter cut-off (low nybble)"},
        {0xD416, "SID Filter cut-off (MSB)"},
        {0xD417, "SID Filter resonance/filter channel select"},
        {0xD418, "SID Filter mode/master volume"},
        {0xD419, "SID A/D converter (potentiometer 1)"},
        {0xD41A, "SID A/D converter (potentiometer 2)"},
        {0xD41B, "SID Oscillator 3 output (random numbers)"},
        {0xD41C, "SID Envelope generator 3 output"},
        {0xDC00, "CIA#1 Port A (Joyport2)"},
        {0xDC01, "CIA#1 Port B (Joyport1, Keyboard)"},
        {0xDC02, "CIA#1 Data direction - port A"},
        {0xDC03, "CIA#1 Data direction - port B"},
        {0xDC04, "CIA#1 Timer A (LSB)"},
        {0xDC05, "CIA#1 Timer A (MSB)"},
        {0xDC06, "CIA#1 Timer B (LSB)"},
        {0xDC07, "CIA#1 Timer B (MSB)"},
        {0xDC08, "CIA#1 Time-Of-Day clock (1/10 secs)"},
        {0xDC09, "CIA#1 Time-Of-Day clock (seconds)"},
        {0xDC0A, "CIA#1 Time-Of-Day clock (minutes)"},
        {0xDC0B, "CIA#1 Time-Of-Day clock (hours)"},
        {0xDC0C, "CIA#1 Serial I/O data buffer"},
        {0xDC0D, "CIA#1 Interrupt control register"},
        {0xDC0E, "CIA#1 Control register A"},
        {0xDC0F, "CIA#1 Control register B"},
        {0xDD00, "CIA#2 Port A"},
        {0xDD01, "CIA#2 Port B"},
        {0xDD02, "CIA#2 Data direction - port A"},
        {0xDD03, "CIA#2 Data direction - port B"},
        {0xDD04, "CIA#2 Timer A (LSB)"},
        {0xDD05, "CIA#2 Timer A (MSB)"},
        {0xDD06, "CIA#2 Timer B (LSB)"},
        {0xDD07, "CIA#2 Timer B (MSB)"},
        {0xDD08, "CIA#2 Time-Of-Day clock (1/10 secs)"},
        {0xDD09, "CIA#2 Time-Of-Day clock (seconds)"},
        {0xDD0A, "CIA#2 Time-Of-Day clock (minutes)"},
        {0xDD0B, "CIA#2 Time-Of-Day clock (hours)"},
        {0xDD0C, "CIA#2 Serial I/O data buffer"},
        {0xDD0D, "CIA#2 Interrupt control register"},
        {0xDD0E, "CIA#2 Control register A"},
        {0xDD0F, "CIA#2 Control register B"},
    };
    static_assert(std::size(registers) == 108);
    for (const auto& r : registers) EXPECT_EQ(Lookup(r.address), r.text) << std::hex << r.address;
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
    c64::CommentText out;
    c64::LookupDeviceComment(0xD051, out);
    ASSERT_FALSE(out.Empty());
    c64::LookupDeviceComment(0xD02F, out);
    EXPECT_TRUE(out.Empty());
    c64::LookupDeviceComment(0xD020, out);
    c64::LookupDeviceComment(0xD020, out);
    EXPECT_EQ(out.View(), "VIC Screen border colour");
}

}  // namespace
}  // namespace korpel
