#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// Rule: undecided bytes (behind decided ones, named by a traced operand or a
// pair of immediates, or starting with the address of traced code) that
// hold at least two consecutive addresses (low byte first), each of an instruction
// already traced or of plausible code, are a table of routines called
// through it; not words inside a run of text (letters that happen to point
// into the body). Returns the offsets of the
// routines not traced yet.
// With `slots`, also adds there each word of every table found that points
// at traced code.
std::vector<std::int64_t> AddressTableEntries(const CodeMap& map, std::vector<TableSlot>* slots = nullptr);

}  // namespace korpel::analysis
