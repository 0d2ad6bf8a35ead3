#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::analysis {

// Bytes per data line: as many as the raw-byte column shows.
inline constexpr int kDataLineBytes = 4;

// Appends the data items for body offsets [from, to): lines of up to
// kDataLineBytes, a new line wherever `breaks` is set (a label or a note
// stands there), each with its printable PETSCII in the comment when it has
// a run of at least two printable characters, its letters in the case of
// the character set the program uses. A run of kShortestFill or more equal
// bytes with no break inside is one Fill item.
void AppendDataItems(std::vector<Item>& items, std::span<const std::uint8_t> body, std::int64_t from,
                     std::int64_t to, const std::vector<std::uint8_t>& breaks, bool lowerCase = false);

// The readable form of data bytes: printable PETSCII as characters, any
// other byte as '.'; empty when no two printable characters stand together.
// In the upper-case set the shifted letters read as small letters; in the
// lower-case set ($0E printed, or bit 1 of $D018) the other way round.
std::string ReadableText(std::span<const std::uint8_t> bytes, bool lowerCase = false);

}  // namespace korpel::analysis
