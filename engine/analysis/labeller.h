#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// The offsets inside `map` that some instruction's operand names (a branch,
// jump or call target, an address the instruction reads or writes) or that
// a rule found a pointer to: a flag per body offset (0 for none; 2 where an
// indexed operand names it, a table's start, else 1).
std::vector<std::uint8_t> OperandTargets(const CodeMap& map);

// A label for every target, at the item that holds it: "L_C00E" after the
// item's first address. In address order, one per item at most.
std::vector<Label> MakeLabels(const CodeMap& map, const std::vector<Item>& items,
                              const std::vector<std::uint8_t>& targets);

// The item that holds body offset `offset`, or null.
const Item* ItemCovering(const std::vector<Item>& items, std::int64_t offset);

// The same for many offsets of a body of `size` bytes: with `questions` of
// a few hundred or more, by a table of each offset's item made once, else
// by ItemCovering. The items' offsets must stay as they are.
class ItemFinder {
public:
    ItemFinder(const std::vector<Item>& items, std::int64_t size, std::size_t questions);
    const Item* Covering(std::int64_t offset) const;

private:
    const std::vector<Item>& items_;
    std::vector<std::int32_t> index_;  // per offset, or empty
};

}  // namespace korpel::analysis
