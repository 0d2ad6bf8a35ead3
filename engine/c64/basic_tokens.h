#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "c64/basic_keywords.h"

namespace korpel::c64 {

inline constexpr int kFirstToken = 0x80;
inline constexpr int kLastToken = 0xCB;
inline constexpr std::uint8_t kSysToken = 0x9E;

// The keyword of a BASIC V2 token ($80-$CB), or null for any other byte.
const char* BasicKeyword(std::uint8_t token);

// One PETSCII character as readable ASCII: itself where PETSCII and ASCII
// agree, otherwise a {...} escape (see basic_tokens.cpp).
std::string ReadablePetscii(std::uint8_t character);

// The other way: readable text into PETSCII, plain letters in either case as
// the unshifted $41-$5A, a new line as RETURN, and every escape
// ReadablePetscii writes ({return}, {f1}, {shift-A}, {$9C}), plus {stop} for
// the RUN/STOP key. False, with `error`, at the first that is none.
bool ParseReadablePetscii(std::string_view text, std::vector<std::uint8_t>& petscii, std::string& error);

// A line's tokenised text (between the line number and its $00) as LIST
// shows it: keywords of `version` expanded outside quotes, PETSCII made
// readable.
std::string DetokeniseLine(std::span<const std::uint8_t> text,
                           BasicVersion version = BasicVersion::V2);

}  // namespace korpel::c64
