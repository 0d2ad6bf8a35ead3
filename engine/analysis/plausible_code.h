#pragma once

#include <cstdint>

#include "code_map.h"

namespace korpel::analysis {

// Whether the bytes at `offset`, not reached by any trace, read as code a
// program would hold: a run of at most 128 instructions (more than a
// lone RTS or RTI), straight through
// branches, that ends in RTS, RTI or JMP or joins traced code, with no byte
// that is no opcode, no BRK or JAM, no absolute operand below $0100 where a
// zero-page form exists (an assembler picks that), no jump, branch or call that leaves the body other than into the
// BASIC or KERNAL ROM, none into the middle of
// an instruction or into data or into bytes neither traced nor part of the run, and not at a byte that an instruction reads as data.
bool PlausibleCode(const CodeMap& map, std::int64_t offset);

}  // namespace korpel::analysis
