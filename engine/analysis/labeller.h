#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// The offsets inside `map` that some instruction's operand names (a branch,
// jump or call target, an address the instruction reads or writes) or that
// a rule found a pointer to: a flag (0 or 1) per body offset.
std::vector<std::uint8_t> OperandTargets(const CodeMap& map);

// A label for every target, at the item that holds it: "L_C00E" after the
// item's first address. In address order, one per item at most.
std::vector<Label> MakeLabels(const CodeMap& map, const std::vector<Item>& items,
                              const std::vector<std::uint8_t>& targets);

// The item that holds body offset `offset`, or null.
const Item* ItemCovering(const std::vector<Item>& items, std::int64_t offset);

}  // namespace korpel::analysis
