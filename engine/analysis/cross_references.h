#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::analysis {

// How a place in the program refers to an address.
enum class ReferenceHow : std::uint8_t {
    Operand,    // an instruction's operand names it (a branch, jump or call target, data read or written)
    ByteOf,     // an immediate takes a byte of it ("LDA #<L_0827")
    TableSlot,  // a table's word or split bytes hold it
    Named,      // an operand the user wrote by its name ("LDA table+2", "LDX #<table")
};

// One place that refers to an address.
struct CrossReference {
    std::int64_t fromOffset = 0;  // body offset of the instruction or table slot
    std::uint16_t from = 0;       // its address (where it runs)
    std::uint16_t to = 0;         // the address it refers to
    ReferenceHow how = ReferenceHow::Operand;
    std::uint8_t opcode = 0;      // an instruction's opcode
};

// Who refers to what in an analysed program: every operand that names an
// address, every immediate that takes a byte of a code address, every table
// slot that holds one, every operand written by a label or C64 name. Built once from the analysis, then asked by address.
class CrossReferences {
public:
    CrossReferences() = default;
    CrossReferences(const AnalysedProgram& program, std::span<const std::uint8_t> body);

    // The references to `address`, in the order of the places they stand.
    std::span<const CrossReference> To(int address) const;
    // The references to any address from `first` to `last`, by the address
    // they stand at.
    std::vector<CrossReference> ToRange(int first, int last) const;
    // The same into `out`, which keeps its room from one call to the next.
    void ToRange(int first, int last, std::vector<CrossReference>& out) const;
    // The references to the item the program's label `index` stands at
    // (any of its bytes), by the address they stand at.
    std::vector<CrossReference> ToLabel(const AnalysedProgram& program, std::size_t index) const;
    void ToLabel(const AnalysedProgram& program, std::size_t index, std::vector<CrossReference>& out) const;
    // The same for a writer that walks the items and has the label's at hand.
    void ToLabel(const Label& label, const Item& item, std::vector<CrossReference>& out) const;
    // How many JSRs call `address`.
    int CallsTo(int address) const;
    std::size_t Size() const { return references_.size(); }

private:
    std::vector<CrossReference> references_;  // by `to`, then in body order
    std::vector<std::uint32_t> start_;        // per address, its first reference; one more at the end
};

// The address of the label or C64 name the user's form writes `item`'s
// operand by ("table" of "LDA table+2"), -1 for none.
int NamedAddress(const AnalysedProgram& program, const Item& item);

// "JSR $0840", "LDA $0812", "table $1200": what refers, and where.
std::string ReferenceText(const CrossReference& reference, bool undocumented);

// The comment of a label line: "from JSR $0840, JSR $0C13, JMP $0D02, +3
// more" (at most four places, in address order); empty without references.
std::string ReferencesComment(std::span<const CrossReference> references, bool undocumented);
// The same appended to `out`.
void PutReferencesComment(std::string& out, std::span<const CrossReference> references, bool undocumented);

}  // namespace korpel::analysis
