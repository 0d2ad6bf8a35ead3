#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulation/c64_machine.h"

namespace korpel::debugging {

// What the processor port banks in: "$A000 BASIC, $D000 I/O, $E000 KERNAL",
// RAM where no ROM or I/O shows ("$A000 RAM, $D000 CHARACTERS, $E000 RAM").
std::string BankingText(const emulation::C64Machine& machine);

// One byte of the stack page in use, from the top of the stack up.
struct StackEntry {
    std::uint16_t address = 0;  // $0100-$01FF
    std::uint8_t value = 0;
    // This byte and the next are the address a JSR pushed: where its RTS
    // goes (the pushed address plus one) and where the JSR stands.
    std::optional<std::uint16_t> returnTo;
    std::uint16_t call = 0;
};

// The bytes above the stack pointer; a pair that a JSR three bytes before
// its return address would have pushed is read as a return address.
std::vector<StackEntry> ReadStack(const emulation::C64Machine& machine);

// An address the Memory panel follows: a number ($C000, 0xC000, C000 as the
// listing reads them), a name `names` knows, a register (A, X, Y, SP, PC),
// "(E)" for the little-endian word at E, "(E),Y" and "(E,X)" as the 6502's
// indirect modes take them, and sums and differences of these. Empty with
// `error` saying why when it is none; the value is taken 16 bits wide.
using NameLookup = std::function<std::optional<std::uint16_t>(std::string_view name)>;
std::optional<std::uint16_t> EvaluateAddress(std::string_view text, const emulation::C64Machine& machine,
                                             const NameLookup& names, std::string& error);

}  // namespace korpel::debugging
