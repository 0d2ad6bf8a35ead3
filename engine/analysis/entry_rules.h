#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

// Rules that find code no trace reaches, from what traced code does with
// addresses. Each looks at the instructions `fresh` (opcode offsets just
// traced) and the few around them, and returns new entry points: inside the
// body, not yet decided, and plausible code.
namespace korpel::analysis {

// An entry a rule found, with the immediate loads that built its address.
struct FoundEntry {
    std::int64_t entry = 0;
    std::int64_t lowLoad = -1;   // the instruction loading the low byte, -1 for none
    std::int64_t highLoad = -1;
    int delta = 0;               // the loads hold the entry plus this
};

// An address stored, low byte and high byte, into one of the C64's vectors
// ($0314, $0316, $0318, $FFFA, $FFFC, $FFFE) with immediates.
std::vector<FoundEntry> VectorEntries(const CodeMap& map, std::span<const std::int64_t> fresh);

// An address built from two immediates: LDA #<x with LDX #>x (or LDY, or
// LDX #<x with LDY #>x), in either order within a few instructions, or the
// two bytes stored into consecutive addresses. Marks each such address in
// the body as named, code or not (a table may start there).
std::vector<FoundEntry> ImmediatePairEntries(CodeMap& map, std::span<const std::int64_t> fresh);

// An address pushed as two immediates for an RTS to jump to: LDA #>x-1, PHA,
// LDA #<x-1, PHA: the entry is the value plus one.
std::vector<FoundEntry> PushedReturnEntries(const CodeMap& map, std::span<const std::int64_t> fresh);

// Routines in a pair of tables, low bytes in one, high bytes in the other,
// read with the same index into a pointer (LDA lo,X STA p LDA hi,X STA p+1)
// or pushed for an RTS (LDA hi,X PHA LDA lo,X PHA: each entry plus one).
// With `slots`, also adds there both bytes of each entry that is traced code.
std::vector<FoundEntry> SplitTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                          std::vector<TableSlot>* slots = nullptr);

}  // namespace korpel::analysis
