#pragma once

#include <cstdint>

#include "analysis/code_map.h"

namespace korpel::analysis {

// Whether the bytes at `offset`, not reached by any trace, read as code a
// program would hold: a run of at most 128 instructions, straight through
// branches, that ends in RTS, RTI or JMP (a lone RTS or RTI is not enough)
// or joins traced code, and has
// - no byte that is no opcode, no BRK, no JAM;
// - no absolute operand below $0100 where a zero-page form exists (an
//   assembler would have picked that);
// - no branch, jump or call out of the body other than into the BASIC or
//   KERNAL ROM, none into the middle of an instruction or into data, and
//   none to undecided bytes that are not a plausible run themselves (one
//   level deep; a destination may be a long routine);
// - no byte that some instruction reads as data at its start.
bool PlausibleCode(const CodeMap& map, std::int64_t offset);

}  // namespace korpel::analysis
