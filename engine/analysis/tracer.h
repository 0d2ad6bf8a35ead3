#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Follows the flow of control from each start: the next instruction, both
// ways of a branch, the target of JSR and JMP. A path ends at RTS, RTI, BRK,
// JAM, an indirect JMP, a byte that is no opcode, the end of the body, data,
// or bytes another instruction already holds (noted at the instruction that
// ran into them). Inline data after a JSR to a routine that pulls its return
// address is taken as data and the path goes on behind it. Returns the
// offsets of the opcodes marked, in the order found.
std::vector<std::int64_t> Trace(CodeMap& map, std::span<const std::int64_t> starts);

}  // namespace korpel::analysis
