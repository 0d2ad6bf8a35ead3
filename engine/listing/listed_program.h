#pragma once

#include <memory>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "analysis/routines.h"

namespace korpel::listing {

// What an analysed listing was written from, kept for whoever asks about the
// program afterwards (the window's routines and arrows, a tool): the
// analysis, who refers to what, the routines. Built once per listing.
struct ListedProgram {
    analysis::AnalysedProgram program;
    analysis::CrossReferences references;
    std::vector<analysis::Routine> routines;
};

// Takes `program` over and finds its references and routines.
std::shared_ptr<const ListedProgram> MakeListedProgram(analysis::AnalysedProgram program,
                                                       std::span<const std::uint8_t> body);

}  // namespace korpel::listing
