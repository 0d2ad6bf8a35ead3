#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::formats {

// One file's bytes at its address, to be laid into one memory with others.
struct MemoryPiece {
    std::string name;           // as warnings name it
    unsigned address = 0;
    std::span<const std::uint8_t> bytes;
};

// The memory the pieces make, laid in order so a later piece wins where two
// overlap. It runs from the lowest piece's start to the highest end (bytes
// past $FFFF are kept, as a program file's are); the gaps between pieces are
// zero and listed as data.
struct MergedMemory {
    unsigned loadAddress = 0;
    std::vector<std::uint8_t> body;
    std::vector<text::AddressRange> gaps;
    std::vector<std::string> overlaps;  // "b.prg overwrites a.prg at $1000-$10FF"; past the
                                        // first ten, one line counts the rest ("and 12 more overlaps")
};

MergedMemory MergePieces(const std::vector<MemoryPiece>& pieces);

}  // namespace korpel::formats
