#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machines/basic_keywords.h"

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
    bool tokenised = false;           // LOAD's relinking walk read every line as the dialect's
                                      // tokenised BASIC (not only the stored links held)
};

// Where the C64 keeps a BASIC program: the start-of-BASIC pointer's value
// after power-on.
inline constexpr std::uint16_t kBasicStart = 0x0801;

// Where a machine's BASIC keeps its program and how it reads it; the
// defaults are the C64's.
struct BasicDialect {
    std::uint16_t start = kBasicStart;  // the start-of-BASIC pointer's value after power-on
    machines::BasicVersion version = machines::BasicVersion::V2;
    std::uint8_t txttab = 43;           // that pointer's place in zero page (PEEK(43)); 0: unknown
};

// The BASIC program at the front of `body`, loaded at `loadAddress`; only a
// program loaded where BASIC starts has one. Lines are walked as LOAD
// relinks them: the stored links do not matter, only a link whose high byte
// is $00 ends the program, and each line's text must read as tokenised
// BASIC. Where that walk reaches no end, the lines whose stored links hold
// (forward, past their own $00, inside the body) are the BASIC part, up to
// the first that fails. Nothing is read outside `body`; a body that starts
// with the end link has no BASIC part. `dialect` says where BASIC starts and
// which tokens its lines may hold.
BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress,
                               const BasicDialect& dialect = {});

// The address a SYS statement's argument names, from the byte after the SYS
// token: decimal numbers, PEEK(43) and PEEK(44) (the bytes of the start of
// BASIC, $0801; the dialect's pointer and start elsewhere) joined by + - * /
// (BASIC's precedence, blanks allowed between digits as BASIC skips them)
// and parentheses up to 16 deep. Empty when the argument is no such
// expression or not an address (0-65535).
std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text, const BasicDialect& dialect = {});

}  // namespace korpel::c64
