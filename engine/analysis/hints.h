#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// Marks the bytes of the forced ranges (data, text, screen codes and words
// win where one overlaps a code range) and returns the offsets the user's hints make entry points:
// the entries given and the first byte of each code range. Addresses outside
// `map` are left out.
std::vector<std::int64_t> ApplyHints(CodeMap& map, const AnalysisOptions& options);

// Checks that every address a hint names lies in the part of a body the
// analysis covers (from the load address up to $FFFF). Returns an empty text
// when all do, otherwise what is wrong.
std::string CheckHints(const AnalysisOptions& options, int loadAddress, std::int64_t bodyLength);

}  // namespace korpel::analysis
