#pragma once

#include <vector>

#include "analysis/code_map.h"
#include "analysis/entry_rules.h"

namespace korpel::analysis {

// Rule: where a traced JMP (vector) goes, when the analysis knows every
// value the vector can hold there.
// - No traced instruction writes the vector, and it lies in the body: the
//   jump goes where its bytes point (low byte first).
// - Every traced write into it is a plain store of an immediate: the jump
//   goes to each address those stores build, a store of one half paired
//   with the store of the other half a few instructions away; a half stored
//   alone pairs with the other half when that has one value only (stored
//   that way everywhere, or never written and held in the body).
// - Any other write (a value loaded from memory, INC, a computed byte):
//   nothing is followed.
// An entry must decode as code (DecodesAsCode). The vector's undecided
// bytes in the body become data, written or not. Returns the entries, with
// the immediate loads that build them.
std::vector<FoundEntry> IndirectJumpEntries(CodeMap& map);

}  // namespace korpel::analysis
