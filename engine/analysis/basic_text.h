#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korpel::analysis {

// The text of a tokenised BASIC line with its keywords written out and its
// PETSCII made readable.
std::string BasicLineText(std::span<const std::uint8_t> text);

// A byte as a readable character, or 0 when it has no printable form.
char ReadablePetscii(std::uint8_t byte);

}  // namespace korpel::analysis
