#include "c64/device_comments.h"

#include <string_view>

namespace korpel::c64 {

const DeviceComment DeviceCommentTable[256] = {
    // VIC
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
    // SID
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
    // CIA#1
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
    // CIA#2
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
    {-1, ""},  // end marker
};

namespace {

// Each chip answers throughout a block larger than its register set; the
// mask folds an address onto the chip's first image.
struct Fold {
    int above;  // exclusive bounds
    int below;
    int mask;
};

constexpr Fold kFolds[] = {
    {0xCFFF, 0xD400, 0xD03F},  // VIC, 64-byte image
    {0xD3FF, 0xD800, 0xD41F},  // SID, 32
    {0xDBFF, 0xDD00, 0xDC0F},  // CIA#1, 16
    {0xDCFF, 0xDE00, 0xDD0F},  // CIA#2, 16
};

// The answer for every address of the I/O area $D000-$DFFF, worked out once:
// fold the address, then take the record the search from the first record
// would find (the table holds no address twice, so that is the only one).
struct IoIndex {
    static constexpr int kBase = 0xD000;
    static constexpr int kSize = 0x1000;
    std::int16_t record[kSize];
    bool mirror[kSize];

    IoIndex() : record{}, mirror{} {
        std::int16_t direct[kSize];
        for (auto& r : direct) r = -1;
        for (int r = DeviceCommentCount() - 1; r >= 0; --r)
            direct[DeviceCommentTable[r].address - kBase] = static_cast<std::int16_t>(r);
        for (int a = kBase; a < kBase + kSize; ++a) {
            int folded = a;
            for (const Fold& f : kFolds)
                if (f.above < folded && folded < f.below) folded &= f.mask;
            record[a - kBase] = direct[folded - kBase];
            mirror[a - kBase] = direct[folded - kBase] >= 0 && folded != a;
        }
    }

    static int DeviceCommentCount() {
        int n = 0;
        while (DeviceCommentTable[n].address != -1) ++n;
        return n;
    }
};

const IoIndex& Index() {
    static const IoIndex index;
    return index;
}

}  // namespace

void LookupDeviceComment(int address, CommentText& out) {
    out.Clear();
    if (address < IoIndex::kBase || address >= IoIndex::kBase + IoIndex::kSize) return;
    const IoIndex& index = Index();
    const int slot = address - IoIndex::kBase;
    const int record = index.record[slot];
    if (record < 0) return;
    out.Append(DeviceCommentTable[record].text);
    if (index.mirror[slot]) out.Append(" (mirror)");
}

}  // namespace korpel::c64
