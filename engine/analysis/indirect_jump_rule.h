#pragma once

#include <cstdint>
#include <vector>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Rule: a traced JMP (vector) whose vector lies in the body, undecided, and
// is written by no traced instruction jumps where the vector's bytes point
// (low byte first): that is code when it decodes as code. The vector's
// undecided bytes become data, written or not. Returns the entries not
// traced yet.
std::vector<std::int64_t> IndirectJumpEntries(CodeMap& map);

}  // namespace korpel::analysis
