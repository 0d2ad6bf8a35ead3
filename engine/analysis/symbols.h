#pragma once

#include <vector>

#include "analysed_program.h"
#include "code_map.h"

namespace korpel::analysis {

// The machine names that the operands of the code in `map` use for
// addresses outside the body, each once, in address order; an operand inside
// a name's bytes (the high byte of a vector) uses that name.
std::vector<Symbol> UsedSymbols(const CodeMap& map);

}  // namespace korpel::analysis
