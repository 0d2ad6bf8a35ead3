#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "c64/basic_program.h"
#include "machines/machines.h"

namespace korpel::machines {

// The machine a listing is made for, and why.
struct MachineChoice {
    MachineId id = MachineId::C64;
    std::string why;  // "chosen", "a BASIC line at $1001 and TED registers"; empty: the C64, nothing told

    const Machine& Get() const { return MachineOf(id); }
    // The header's line, without "; ": "machine: Plus/4 (a BASIC line at
    // $1001 and TED registers)"; empty for the C64 that nothing told.
    std::string Note() const;
};

// The machine for a program: `chosen` when given; otherwise the machine with
// a BASIC line where its BASIC starts, at the load address ($1C01 C128,
// $1201 VIC-20 with 8K or more, $1001 VIC-20 or Plus/4 and C16, $0401 PET or
// VIC-20 with 3K); where several share that start, the one whose I/O
// registers the code uses most (the VIC and VIAs, the TED, the PET's PIAs
// and VIA), on a tie the one that usually starts there. The C64 when nothing
// tells. The drive is never found, only chosen.
MachineChoice ChooseMachine(std::optional<MachineId> chosen, int loadAddress, std::span<const std::uint8_t> body);

// Why a program for `machine` cannot be run ("the VIC-20 is not modelled
// ..."); empty for the C64, which the emulation models.
std::string NotModelled(MachineId machine);

// How `machine` reads a BASIC program loaded at `loadAddress`: its start
// there (the usual one when none starts there), its tokens, its pointer.
c64::BasicDialect DialectFor(const Machine& machine, int loadAddress);

}  // namespace korpel::machines
