#pragma once

#include <cstdint>
#include <vector>

#include "analysis/code_map.h"

namespace korpel::analysis {

// A block of the body that the program copies elsewhere and runs there.
struct CopiedBlock {
    std::int64_t offset = 0;   // body offset of its first byte
    std::int64_t length = 0;
    int runAddress = 0;        // where its first byte runs
    std::vector<std::int64_t> entries;  // offsets inside the block that traced code jumps to
};

// Rule: a traced copy loop (LDA source,X STA destination,X with the index
// stepped and a branch back; several such pairs copy page after page; or
// LDA (source),Y STA (destination),Y through zero-page pointers that the
// code sets from immediates, stepping the source's high byte for more
// pages) moves undecided bytes of the body to a place outside it, and
// traced code then jumps or calls into that place: the moved bytes are a
// block to analyse at their run address. An indexed pair copies up to 256
// bytes, a pointer loop one page or, stepping pages, up to the end of the
// body; the block is the undecided bytes within that reach. Blocks do not
// overlap, neither where they lie nor where they run, do not run past $FFFF
// and hold no byte a hint forces to code.
std::vector<CopiedBlock> CopiedBlocks(const CodeMap& map);

}  // namespace korpel::analysis
