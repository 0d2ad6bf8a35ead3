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
// a run of at least two printable characters.
void AppendDataItems(std::vector<Item>& items, std::span<const std::uint8_t> body, std::int64_t from,
                     std::int64_t to, const std::vector<std::uint8_t>& breaks);

// The readable form of data bytes: printable PETSCII as characters, any
// other byte as '.'; empty when no two printable characters stand together.
std::string ReadableText(std::span<const std::uint8_t> bytes);

}  // namespace korpel::analysis
