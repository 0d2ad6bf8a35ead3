#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korpel::program {

// The SHA-256 of a program file as read: the load address's two bytes, then
// the body; 64 lower-case hex digits.
std::string ProgramSha256(int loadAddress, std::span<const std::uint8_t> body);

}  // namespace korpel::program
