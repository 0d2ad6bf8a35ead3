#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "c64/basic_expression.h"

namespace korpel::c64 {

// One stored line: its number and its tokenised text (between the number
// and the $00).
struct BasicLineText {
    std::uint16_t number = 0;
    std::span<const std::uint8_t> text;
};

// Where a BASIC program hands over to machine code.
struct BasicEntry {
    std::optional<std::uint16_t> sys;  // the address BASIC runs first: a SYS, a USR through
                                       // the vector the program set, or a vector it set
    std::size_t line = 0;              // index of the line that gives it, or of the line
                                       // where BASIC stops with `why`
    std::string why;                   // without an entry: why ("?TYPE MISMATCH ERROR IN 10")
    std::vector<std::uint16_t> more;   // other addresses the program's BASIC names: vectors it
                                       // sets, other SYS lines with constant arguments
};

// Runs the program's statements from its first line as BASIC V2 runs them,
// until the first SYS (or USR through a vector the program POKEd) hands over
// to machine code: assignments, POKE (into the memory `state` models),
// GOTO, GOSUB and RETURN, ON, IF, FOR and NEXT, READ and DATA, DIM, DEF,
// RUN, CLR, END; other statements are passed over. A SYS argument that
// BASIC would stop at with an error gives no entry, and `why` says so. Where
// the run cannot decide how to go on (a condition on a key, the clock,
// memory nothing sets; another file loaded; a statement it does not follow;
// too many steps), the first SYS from there on in the lines' order whose
// argument gives an address is taken instead. A program that ends without a
// SYS but set a vector (both bytes POKEd: the BASIC and KERNAL vectors at
// $0300-$0333) starts there.
BasicEntry RunBasicProgram(const std::vector<BasicLineText>& lines, BasicState& state);

// The address SYS takes from its argument at the start of `text`: the
// expression as BASIC evaluates it, then GETADR's check (0-65535, truncated;
// else ?ILLEGAL QUANTITY). Empty with `why` set when there is none.
std::optional<std::uint16_t> SysTarget(std::span<const std::uint8_t> text, BasicState& state, std::string& why);

}  // namespace korpel::c64
