#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_map.h"
#include "listing/listing_options.h"
#include "project/project_file.h"

namespace korpel::project {

// "$0841 lies inside JSR $0E1E at $0840": what a comment or a note at
// `address` meets when the instruction whose bytes are `instruction` starts
// at `start`, before it.
std::string InsideInstruction(int address, int start, std::span<const std::uint8_t> instruction, bool undocumented);

// An instruction of a listing: its body offset and length.
struct InstructionSpan {
    std::int64_t offset = 0;
    std::uint32_t length = 1;
};
// The instruction that holds the byte at a body offset, if one does.
using InstructionFinder = std::function<std::optional<InstructionSpan>(std::int64_t offset)>;

// Each comment and note of `project` that lies inside an instruction past
// its first byte, as a warning naming `fileName` and its line; the text is
// listed with the instruction. The listing's instructions come from `find`.
std::vector<std::string> TextsInsideInstructions(const Project& project, std::string_view fileName,
                                                 std::span<const std::uint8_t> body, int loadAddress, bool undocumented,
                                                 const InstructionFinder& find);

// The instructions of a listing as its map records them.
InstructionFinder InstructionsOf(const listing::ListingMap& map);
// The instructions of the analysed listing `options` give `body`, for a
// caller that has no map of it (the analysis runs only where the project
// holds a comment or a note).
std::vector<std::string> TextsInsideInstructions(const Project& project, std::string_view fileName,
                                                 std::span<const std::uint8_t> body, int loadAddress,
                                                 const listing::ListingOptions& options);

}  // namespace korpel::project
