#pragma once

#include <cstdint>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Rule: a stretch no trace reached whose first bytes decode as a clean run
// of instructions ending in RTS, RTI or JMP (see PlausibleCode) is code: dead,
// or called through a table. Returns the offset of the first such stretch at
// or after `from`, or -1. Only a stretch's first byte is tried, so a table
// that is not code stays data as a whole; NOPs at its front are padding, and
// the run is tried from the first byte after them; none starts where the
// program names a variable or a placeholder's old target. A lone RTS or RTI
// between two instructions is code too (dead code after a jump).
std::int64_t NextCleanRun(const CodeMap& map, std::int64_t from);

}  // namespace korpel::analysis
