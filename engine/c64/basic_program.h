#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "c64/basic_keywords.h"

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
    std::int64_t start = 0;           // body offset of the first line: the start of BASIC
    std::int64_t length = 0;          // bytes of the BASIC part: the lines and, when
                                      // terminated, the 2-byte end link
    std::optional<std::uint16_t> sys; // where the program's BASIC hands over to machine
                                      // code first: the SYS that runs first, and the like
    std::size_t sysLine = 0;          // index into `lines` of the line that gives `sys`, or
                                      // of the line `noEntry` is about
    std::string noEntry;              // without `sys` while lines exist: why, when BASIC
                                      // would stop or the argument is not known
    std::vector<std::uint16_t> more;  // other addresses its BASIC names: vectors it POKEs,
                                      // other SYS lines with constant arguments
    bool tokenised = false;           // LOAD's relinking walk read every line as the dialect's
                                      // tokenised BASIC (not only the stored links held)

    std::int64_t End() const { return start + length; }  // body offset past the BASIC part
};

// Where the C64 keeps a BASIC program: the start-of-BASIC pointer's value
// after power-on.
inline constexpr std::uint16_t kBasicStart = 0x0801;

// Where a machine's BASIC keeps its program and how it reads it; the
// defaults are the C64's.
struct BasicDialect {
    std::uint16_t start = kBasicStart;  // the start-of-BASIC pointer's value after power-on
    BasicVersion version = BasicVersion::V2;
    std::uint8_t txttab = 43;           // that pointer's place in zero page (PEEK(43)), the
                                        // end of the loaded program's two bytes on
};

// The BASIC program of `body`, loaded at `loadAddress`, read from
// `basicStart` where BASIC's text begins: a program loaded there or below
// (saved from $0800, say, with the zero byte BASIC keeps before its first
// line) whose bytes cover it has one; a program loaded above it has none.
// Lines are walked as LOAD relinks them: the stored links do not matter,
// only a link whose high byte is $00 ends the program, and each line's text
// must read as tokenised BASIC. Where that walk reaches no end, the lines
// whose stored links hold (forward, past their own $00, inside the body) are
// the BASIC part, up to the first that fails. Nothing is read outside
// `body`; text that starts with the end link is no BASIC part. The entry is
// where running the lines from the first hands over to machine code
// (RunBasicProgram), with the loaded bytes as the memory PEEK reads.
// `dialect` says where BASIC starts, which tokens its lines may hold and
// where its pointers are.
BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress,
                               const BasicDialect& dialect = {});
// The same for the C64's BASIC V2 starting at `basicStart`.
inline BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress,
                                      std::uint16_t basicStart) {
    return ParseBasicProgram(body, loadAddress, BasicDialect{basicStart});
}

// The address a SYS statement's argument names, from the byte after the SYS
// token, as BASIC evaluates it in a program that sets nothing: numbers,
// variables (0 when never set), operators with BASIC's precedence,
// parentheses up to 16 deep, the functions, PEEK(43) to PEEK(46) as LOAD
// leaves them for a program at `basicStart`. Empty when BASIC would stop with
// an error or the value is not known.
std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text, std::uint16_t basicStart = kBasicStart);

}  // namespace korpel::c64
