#pragma once

#include <cstdint>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Rule: a subroutine that begins by pulling its return address off the stack
// and keeping it (PLA and a store, twice; or TSX and a read of $0101-$0104,X)
// reads the bytes after the JSR that calls it.
bool PullsReturnAddress(const CodeMap& map, std::int64_t routine);

// How such a routine finds the end of its data, from its first few dozen
// instructions: a load through the pulled pointer compared with a constant
// (CMP #$FF) or tested for zero ends the data at that byte, included; with
// no such test, a constant added to the pulled address (CLC, ADC #2) skips
// that many bytes (one fewer when the routine leaves by JMP (pointer)
// rather than RTS); with neither, the data ends at a $00.
struct InlineShape {
    int length = -1;     // a fixed number of bytes, or -1 for a terminator
    int terminator = 0;  // the byte that ends the data
};
InlineShape InlineShapeOf(const CodeMap& map, std::int64_t routine);

// The offset just past the inline data that begins at `offset` (after a
// JSR to `routine`): as the shape says, within 256 bytes, as long as none
// of the bytes is taken by code or forced to code and the data does not
// run into the routine; -1 otherwise.
std::int64_t InlineDataEnd(const CodeMap& map, std::int64_t offset, const InlineShape& shape, std::int64_t routine);

}  // namespace korpel::analysis
