#pragma once

#include <cstdint>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Rule: a subroutine that begins by pulling its return address off the stack
// and keeping it (PLA and a store, twice; or TSX and a read of $0101-$0104,X)
// reads the bytes after the JSR that calls it.
bool PullsReturnAddress(const CodeMap& map, std::int64_t routine);

// The offset just past the inline data that begins at `offset`: the bytes up
// to and including the first $00 within 256 bytes, as long as none of them is
// taken by code or forced to code; -1 when there is no such terminator.
std::int64_t InlineDataEnd(const CodeMap& map, std::int64_t offset);

}  // namespace korpel::analysis
