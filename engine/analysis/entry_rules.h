#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"
#include "analysis/marks.h"

// Rules that find code no trace reaches, from what traced code does with
// addresses. Each looks at the instructions `fresh` (opcode offsets just
// traced) and the few around them, and returns new entry points: inside the
// body, not yet decided, and plausible code; or traced code already, so that
// the immediates that build its address are written as its label's bytes.
namespace korpel::analysis {

// An entry a rule found, with the immediate loads that built its address.
struct FoundEntry {
    std::int64_t entry = 0;
    std::int64_t lowLoad = -1;   // the instruction loading the low byte, -1 for none
    std::int64_t highLoad = -1;
    int delta = 0;               // the loads hold the entry plus this
    std::int64_t lowByte = -1;   // a split table's byte holding the low byte, -1 for none
    std::int64_t highByte = -1;
    int vector = -1;             // the vector rule: the vector it was stored into
};

// An address stored, low byte and high byte, into one of the C64's vectors
// ($0314, $0316, $0318, $FFFA, $FFFC, $FFFE) with immediates, or loaded from
// a word of the program that nothing writes (LDA word STA vector, LDA
// word+1 STA vector+1). The machine jumps there, so the entry need only
// decode as code (DecodesAsCode).
std::vector<FoundEntry> VectorEntries(const CodeMap& map, std::span<const std::int64_t> fresh);

// An address built from two immediates: LDA #<x with LDX #>x (or LDY, or
// LDX #<x with LDY #>x), in either order within a few instructions, or the
// two bytes stored into consecutive addresses (a pointer: not to an address
// whose first byte the program stores into, a variable). Marks each such address in
// the body as named, code or not (a table may start there).
std::vector<FoundEntry> ImmediatePairEntries(CodeMap& map, std::span<const std::int64_t> fresh);

// An address pushed as two immediates for an RTS to jump to: LDA #>x-1, PHA,
// LDA #<x-1, PHA: the entry is the value plus one, and need only decode as
// code.
std::vector<FoundEntry> PushedReturnEntries(const CodeMap& map, std::span<const std::int64_t> fresh);

// Routines in a pair of tables, low bytes in one, high bytes in the other
// (or one table of pairs, when the high bytes' table is the low bytes' plus
// one), read with the same index into a pointer or the operand of a JMP or
// JSR (LDA lo,X STA p LDA hi,X STA p+1) or pushed for an RTS (LDA hi,X PHA
// LDA lo,X PHA: each entry plus one). A compare of the index before the
// loads (CMP #$CC, BCC) says where the table starts when the loads name it
// with an offset base (LDA lo-$CC,X). Where the program itself says these
// are jumped to (pushed for RTS, stored into a pointer that a JMP (pointer)
// uses or into the operand of a JMP or JSR) an entry need only decode as
// code (DecodesAsCode); a pointer used otherwise may be text or data, so
// there each entry must be plausible code. With `slots`, also adds there
// the bytes of each entry that is traced code (a pair's word as one).
std::vector<FoundEntry> SplitTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                          std::vector<TableSlot>* slots = nullptr);

// Routines in the split tables the user marked (MarkMeaning::Split): every
// entry whose address lies in the body, the low and high bytes its table
// bytes. With `slots`, also adds there the bytes of each entry that is
// traced code.
std::vector<FoundEntry> MarkedSplitEntries(const CodeMap& map, std::span<const Mark> marks,
                                           std::vector<TableSlot>* slots = nullptr);

// Routines reached through a table of one-byte offsets: an entry read with
// an index (LDA tab,X; then CLC, ADC #<base, or the other way round) and
// stored into the low byte of a vector a JMP (vector) uses, or of the
// operand of a JMP or JSR, the high byte an immediate stored next to it
// (LDA #>base, with ADC #0 after an addition), else the byte the vector or
// operand holds; or stored into a branch's offset. The indices run as the
// code before the load lets them (see GuardedIndices); where nothing bounds
// them, entries are taken while each reads as a routine (PlausibleCode), at
// most 64, else while each decodes as code. A table ends where another
// label starts inside it.
std::vector<FoundEntry> OffsetTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh);

// Routines in a table of records: a JSR's or JMP's operand (or a vector a
// JMP (vector) uses) set from two bytes of a record read through a pointer
// (LDA (p),Y STA op+1, INY, LDA (p),Y STA op+2), the pointer set with
// immediates and stepped by a constant (LDA p CLC ADC #stride STA p): the
// word at that place of every record is a routine, up to the record whose
// byte the program tests for the end (LDA (p),Y BEQ, or CMP #v BEQ), where
// each need only decode as code; without such a test each must read as a
// routine. With `slots`, also adds there the words that lead to traced code.
std::vector<FoundEntry> RecordTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                           std::vector<TableSlot>* slots = nullptr);

}  // namespace korpel::analysis
