#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/code_map.h"

namespace korpel::analysis {

// A picture the program's VIC-II set-up points at inside the body.
struct FoundGraphic {
    enum class Kind : std::uint8_t { Sprite, Characters, Bitmap } kind = Kind::Sprite;
    bool multicolour = false;
    std::int64_t offset = 0;  // body offset of its first byte
    std::int64_t length = 0;  // 64 for a sprite, up to 2,048 for characters, up to 8,000 for a bitmap
};

// A comment for a store that sets the VIC up.
struct VicComment {
    std::int64_t store = 0;  // body offset of the instruction
    std::string text;        // "sprite 0 pointer", "screen $0400, characters $3000"
};

struct VicGraphics {
    std::vector<FoundGraphic> graphics;  // in body order, apart from each other and from code
    std::vector<VicComment> comments;    // in body order
};

// What the traced code's stores say about where its graphics are, read the
// way the immediates of an address are read: the bank from $DD00 (a constant,
// or the usual LDA $DD00 / AND #$FC / ORA #n), screens and character sets or
// bitmaps from $D018 (with $D011's bitmap bit, $D016's multicolour bit),
// sprites from constants stored into the sprite pointers (screen + $3F8 to
// $3FF, the screen $0400 of bank 0 when the program selects none) or from a
// table stored into them in a loop (LDA ptrs,X / STA $07F8,X), multicolour
// where $D01C sets the sprite's bit. Only pictures inside the body, in RAM
// the VIC sees (not the character ROM's image at $1000-$1FFF of banks 0
// and 2), and never over code.
VicGraphics FindVicGraphics(const CodeMap& map);

}  // namespace korpel::analysis
