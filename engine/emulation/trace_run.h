#pragma once

#include <cstdint>
#include <span>

#include "program/file_facts.h"
#include <string>
#include <vector>

namespace korpel::emulation {

struct RunInputs;

// What running a program taught about its bytes.
struct TraceFindings {
    std::vector<std::uint16_t> executed;  // instruction starts in the body, as loaded (not rewritten by the run)
    // Body ranges read as data and never executed, inclusive.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> data;
    // "code also runs at $C000-$C0FF, copied from $0900" (or: loaded from
    // "PART2", written by the program), one per block of code the run
    // wrote and then executed.
    std::vector<std::string> notes;
    std::uint64_t cycles = 0;
    bool ran = false;        // false: no entry to start from
    std::string stopReason;  // how the run ended
};

// Runs the program from `entry` for at most `cycles` cycles (an instruction
// jumping to itself waits for the interrupts the program installed) and
// collects what it executed and read; BASIC's RUN is followed into its
// SYS, so a loader that loads and starts the next part is followed there.
// With `inputs`, the machine has their drive and keys. With `state` (a snapshot's), the run
// resumes from it at `entry` instead of being started by SYS.
TraceFindings TraceRun(std::uint16_t loadAddress, std::span<const std::uint8_t> body, std::uint16_t entry,
                       std::uint64_t cycles, const program::StartState* state = nullptr,
                       const RunInputs* inputs = nullptr);

}  // namespace korpel::emulation
