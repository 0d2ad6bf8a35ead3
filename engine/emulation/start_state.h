#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "emulation/c64_machine.h"
#include "emulation/run_inputs.h"
#include "program/file_facts.h"

namespace korpel::emulation {

// Puts the machine where a file caught it: a fresh machine (devices as
// BASIC leaves them), `body` copied into RAM from `loadAddress` as it
// stands (bytes over $0000/$0001 are the RAM there; the port comes from the
// state), then the processor port and the registers. Continue() resumes at
// the state's PC, or at `entry` when one is given; nothing is pushed.
void ResumeFrom(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                const program::StartState& state, std::optional<std::uint16_t> entry = std::nullopt,
                const RunInputs* inputs = nullptr);

}  // namespace korpel::emulation
