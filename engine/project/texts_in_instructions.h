#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_options.h"
#include "project/project_file.h"

namespace korpel::project {

// "$0841 lies inside JSR $0E1E at $0840": what a comment or a note at
// `address` meets when the instruction whose bytes are `instruction` starts
// at `start`, before it.
std::string InsideInstruction(int address, int start, std::span<const std::uint8_t> instruction, bool undocumented);

// Each comment and note of `project` that lies inside an instruction of the
// listing `options` give `body` (past the instruction's first byte), as a
// warning naming `fileName` and its line; the text is listed with the
// instruction.
std::vector<std::string> TextsInsideInstructions(const Project& project, std::string_view fileName,
                                                 std::span<const std::uint8_t> body, int loadAddress,
                                                 const listing::ListingOptions& options);

}  // namespace korpel::project
