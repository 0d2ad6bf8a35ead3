#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "machines/basic_keywords.h"

namespace korpel::c64 {

inline constexpr int kFirstToken = 0x80;
inline constexpr int kLastToken = 0xCB;
inline constexpr std::uint8_t kSysToken = 0x9E;

// The keyword of a BASIC V2 token ($80-$CB), or null for any other byte.
const char* BasicKeyword(std::uint8_t token);

// One PETSCII character as readable ASCII: itself where PETSCII and ASCII
// agree, otherwise a {...} escape (see basic_tokens.cpp).
std::string ReadablePetscii(std::uint8_t character);

// A line's tokenised text (between the line number and its $00) as LIST
// shows it: keywords of `version` expanded outside quotes, PETSCII made
// readable.
std::string DetokeniseLine(std::span<const std::uint8_t> text,
                           machines::BasicVersion version = machines::BasicVersion::V2);

}  // namespace korpel::c64
