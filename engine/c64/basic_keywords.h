#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korpel::c64 {

// The BASICs of the Commodore 8-bit machines. Every later one keeps V2's
// tokens $80-$CB and adds its own above them.
enum class BasicVersion : std::uint8_t {
    V2,   // C64, VIC-20, PET BASIC 2: $80-$CB
    V4,   // PET BASIC 4: the disk commands $CC-$DA
    V35,  // Plus/4 and C16: $CC-$FD
    V70,  // C128: 3.5's tokens, with $CE and $FE leading two-byte tokens
};

// One keyword at the front of `text` (tokenised BASIC, outside quotes): the
// keyword, with `length` set to the bytes its token takes (1, or 2 for
// 7.0's escapes). Null when the first byte is no token of `version`; a byte
// below $80 is no token.
const char* KeywordAt(BasicVersion version, std::span<const std::uint8_t> text, std::size_t& length);

// The highest one-byte token of `version`.
std::uint8_t LastToken(BasicVersion version);

}  // namespace korpel::c64
