#pragma once

#include <cstdint>

namespace korpel::analysis {

// A stretch of the body listed as a picture: a range of sprites or
// characters (marked by the user or found from the VIC set-up) or a bitmap
// found from it. The graphics panel draws the one under the cursor.
struct PictureRange {
    enum class Kind : std::uint8_t { Sprites, Characters, Bitmap };
    std::int64_t start = 0;   // body offset its sprites or characters are counted from
                              // (before the body where the user's range starts there)
    std::int64_t offset = 0;  // body offset of its first byte in the body
    std::int64_t length = 0;  // bytes from `offset`
    Kind kind = Kind::Sprites;
    bool multicolour = false;
};

}  // namespace korpel::analysis
