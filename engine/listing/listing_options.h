#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "program/file_facts.h"

namespace korpel::listing {

// The listing's column flags: 1 on, 0 off. Analyze and Undocumented switch
// to the analysed listing; the hints only count with Analyze.
struct ListingOptions {
    int ShowAddresses = 1;
    int ShowRawBytes = 1;
    int Analyze = 0;        // separate code from data, labels, C64 names
    int Undocumented = 0;   // decode the NMOS undocumented opcodes too
    std::vector<std::uint16_t> Entries{};
    std::vector<analysis::Mark> Marks{};               // the user's marked ranges, in the order given
    std::vector<text::UserText> Names{};             // the user's names, comments and notes
    std::vector<text::UserText> Comments{};
    std::vector<text::UserText> Notes{};
    // Comment lines the header starts with, each written as given ("; unpacked by ...").
    std::vector<std::string> HeaderNotes{};
    int ShowReferences = 0;   // analysed listings: who refers to each label, on its line
    std::vector<analysis::Constant> Constants{};     // the user's named numbers
    std::vector<analysis::UserText> OperandForms{};  // how the user writes an operand ("decimal", "WHITE")
    // The machine the user chose; none: found from the file (the C64 when
    // nothing tells).
    std::optional<machines::MachineId> Machine{};

    bool Analysed() const { return Analyze || Undocumented; }
};

// What the analysis is told by a listing's options. Without Analyze every
// byte is decoded front to back, as in the plain listing.
analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options);
// The same with what the file's format says: its entries and data ranges
// beside the user's hints, its names beside the C64's.
analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options, const program::FileFacts& facts);

}  // namespace korpel::listing
