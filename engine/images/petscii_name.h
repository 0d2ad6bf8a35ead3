#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "images/disk_image.h"

namespace korpel::images {

// PETSCII shown in plain ASCII as the C64 shows it in its upper-case set:
// $20-$5B and $5D are the same characters in ASCII. The shifted letters
// ($C1-$DA, and $61-$7A, which the C64 shows alike) show as capitals too,
// for tools that write names in them. Every other byte is written "{$XX}",
// so a name with any byte values stays readable and can be typed back.
std::string ReadableName(std::span<const std::uint8_t> petscii);

// Takes the 16 name bytes as stored, padding included, into `entry`; the
// first `length` of them are the name.
void SetEntryName(DirectoryEntry& entry, std::span<const std::uint8_t> stored, std::size_t length);

// True when `pattern`, typed as Commodore DOS takes a file name, names
// `entry`: "?" stands for any one character, "*" for the rest of the name,
// a letter in either case for that letter, plain or shifted, "{$XX}" for
// the byte XX. Without "*" the lengths must agree.
bool NameMatches(std::string_view pattern, const DirectoryEntry& entry);

}  // namespace korpel::images
