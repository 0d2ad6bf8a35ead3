#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korpel::text {

// An inclusive range of 16-bit addresses.
struct AddressRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// A text the user gives an address: a name, a comment, a line of a note.
struct UserText {
    std::uint16_t address = 0;
    std::string text;
};

// Reads a 16-bit address written as "$C000", "0xC000" or "C000" (hex digits
// in either case). On failure returns nothing with `error` saying why.
std::optional<std::uint16_t> ParseAddress(std::string_view text, std::string& error);

// Writes an address as the listings and messages do: "$C000" (the low 16
// bits of `address`), a form ParseAddress reads back.
std::string FormatAddress(unsigned address);

// "$1000-$10FF", as messages and header lines write a range.
std::string FormatRange(unsigned first, unsigned last);

// Where bytes lie in memory, as messages name it: "$1000-$10FF" ("$1000"
// for one byte, unless `range`), and for bytes kept past $FFFF (as a
// program file's are) "$FFF0-$FFFF and 16 bytes past $FFFF" or "16 bytes
// past $FFFF", never an address that wraps.
std::string MemoryRange(unsigned first, unsigned last, bool range = false);

// "$0F": a byte (the low eight bits of `value`).
std::string FormatByte(unsigned value);

// Reads "START-END" with both ends as ParseAddress takes them and START not
// above END.
std::optional<AddressRange> ParseAddressRange(std::string_view text, std::string& error);

}  // namespace korpel::text
