#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korpel::c64 {

// One line of a BASIC program as stored: link, line number, text, $00.
struct BasicLine {
    std::int64_t offset = 0;   // body offset of the link
    std::uint32_t length = 0;  // bytes from the link through the $00
    std::uint16_t number = 0;
    std::string text;          // as LIST shows it: "10 SYS 2061"
};

struct BasicProgram {
    std::vector<BasicLine> lines;
    bool terminated = false;          // the lines are followed by the end link $0000
    std::int64_t length = 0;          // bytes of the BASIC part: the lines and, when
                                      // terminated, the 2-byte end link
    std::optional<std::uint16_t> sys; // target of the first SYS with a number
};

// The BASIC program at the front of `body`, loaded at `loadAddress`. Lines
// are walked along their text (as BASIC relinks them after LOAD); a line
// counts only while its link points forward past its own $00 and inside the
// body, its $00 comes within 255 bytes and the body holds it whole. The
// first line that fails ends the BASIC part; nothing is read outside `body`.
// A body that starts with the end link has no BASIC part.
BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress);

// The address a SYS statement's argument names, from the byte after the SYS
// token: blanks and opening parentheses first, then decimal numbers joined
// by + - * / (BASIC's precedence, blanks allowed between digits as BASIC
// skips them). Empty when the argument is no such expression or not an
// address (0-65535).
std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text);

}  // namespace korpel::c64
