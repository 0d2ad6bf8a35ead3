#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korpel::analysis {

// One line of a BASIC program at the front of a body.
struct BasicLineSpan {
    std::int64_t offset = 0;
    std::uint32_t length = 0;  // link, line number, text and its $00
    std::string text;          // "10 SYS 2061"
};

// The BASIC program a body at $0801 starts with, as far as it makes sense.
struct BasicPart {
    std::vector<BasicLineSpan> lines;
    std::int64_t endMark = -1;  // offset of the $0000 link that ends the program, -1 when none
    int sysAddress = -1;        // the first SYS's decimal address, -1 when none
    // Offset just past the BASIC part.
    std::int64_t End() const {
        if (endMark >= 0) return endMark + 2;
        return lines.empty() ? 0 : lines.back().offset + lines.back().length;
    }
};

// Walks the lines of the BASIC program at the front of a body loaded at
// $0801. A line counts while its link points forward within the body (a
// stored link may be stale, so the line's end is where its text ends), its
// number is at most 63999 and its text ends with $00 within 255 bytes; the
// first line that fails ends the BASIC part. Any other load address, or a
// first line that fails, gives no lines.
BasicPart FindBasicPart(std::span<const std::uint8_t> body, int loadAddress);

}  // namespace korpel::analysis
