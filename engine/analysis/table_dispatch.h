#pragma once

// What table dispatch code does: the indexed load of a table, the indices
// the code before it lets through, the pointer it jumps through.

#include <cstdint>

#include "analysis/code_map.h"
#include "cpu/addressing_mode.h"

namespace korpel::analysis {

inline constexpr int kLongestTable = 256;  // an index register reaches no further

// The indices the code before an indexed load lets through.
struct IndexRange {
    int first = 0;
    int end = kLongestTable;
};

// The table an indexed LDA reads ("LDA table,X"), with the index's mode;
// -1 for any other instruction.
int IndexedLoad(const CodeMap& map, std::int64_t at, cpu::AddressingMode& mode);

// What the code before the indexed load at `load` lets its index be: a
// compare of the index (or of A before TAX/TAY) with a constant and a carry
// branch (CMP #$CC, BCC: from $CC on; BCS: below $CC), an AND of it with a
// constant (AND #3: 0 to 3), or a BPL after the index's load (from $80 on).
// A table read with an offset base ("LDA low-$CC,X") starts at the first
// such index.
IndexRange GuardedIndices(const CodeMap& map, std::int64_t load, cpu::AddressingMode mode);

// Whether the program jumps through the two bytes at `pointer`: a traced
// JMP (pointer), or the operand of a JMP or JSR there (stored into, so
// rewritten).
bool JumpsThrough(const CodeMap& map, int pointer);

}  // namespace korpel::analysis
