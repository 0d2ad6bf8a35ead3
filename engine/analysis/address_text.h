#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysed_program.h"

namespace korpel::analysis {

// Reads a 16-bit address written as "$C000", "0xC000" or "C000" (hex digits
// in either case). On failure returns nothing with `error` saying why.
std::optional<std::uint16_t> ParseAddress(std::string_view text, std::string& error);

// Writes an address as the listings and messages do: "$C000" (the low 16
// bits of `address`), a form ParseAddress reads back.
std::string FormatAddress(unsigned address);

// Reads "START-END" with both ends as ParseAddress takes them and START not
// above END.
std::optional<AddressRange> ParseAddressRange(std::string_view text, std::string& error);

// Checks that every address a hint names lies in the part of a body the
// analysis covers (from the load address up to $FFFF). Returns an empty text
// when all do, otherwise what is wrong.
std::string CheckHints(const AnalysisOptions& options, int loadAddress, std::int64_t bodyLength);

}  // namespace korpel::analysis
