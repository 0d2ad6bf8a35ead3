#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::project {

// Reads a VICE monitor label file, one "al [C:]ADDR .NAME" a line, as VICE,
// ACME (--vicelabels), 64tass (--vice-labels) and ld65 (-Ln) write it, and
// adds its names to `names` (the project's, say): an address that has a
// name keeps it, so the first name of several for one address counts. A
// name must be one Korpel can write, and no other address may have it.
// Blank lines are skipped. On a bad line returns false with `error` naming
// `fileName` and the line; `names` is then as it was.
bool ImportViceLabels(std::string_view text, std::string_view fileName, std::vector<text::UserText>& names,
                      std::string& error);

}  // namespace korpel::project
