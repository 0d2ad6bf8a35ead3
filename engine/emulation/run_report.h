#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "emulation/c64_machine.h"
#include "emulation/run_inputs.h"

namespace korpel::emulation {

// Where a program file starts when run: where its BASIC hands over to
// machine code (the SYS that runs first, read from the start of BASIC even
// in a program saved from below it, as the analysis reads it), else its
// load address unless it is a BASIC program without SYS.
// Empty, with `why` filled, when there is no such entry.
std::optional<std::uint16_t> ProgramEntry(std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                                          std::string& why);

// "the instruction jumps to itself", "the program called LOAD", ...
std::string StopReasonText(const StopInfo& stop, const MachineSetup& setup);

// "A=$00 X=$0E Y=$FF SP=$FF P=$31 (nv-BdizC)": P as PHP pushes it.
std::string RegisterText(const CpuRegisters& regs);

// What CHROUT printed, made readable as the analysis shows PETSCII: a new
// line for $0D, {$XX} for a byte with no readable form.
std::string PrintedText(const std::string& petscii);

// 1234567 -> "1,234,567".
std::string GroupedNumber(std::uint64_t n);

// The whole report of a run:
//   stopped at $3469 after 96241364 cycles: the instruction jumps to itself
//   registers: A=$00 X=$0E Y=$FF SP=$FF P=$30 (nv-BdizC)
//   printed:
//   ...
// The screen follows, down to its last line with anything on it, then the
// files loaded; with `wholeScreen`, all 25 lines of it come last instead.
std::string RunReport(const C64Machine& machine, const StopInfo& stop, const MachineSetup& setup,
                      bool wholeScreen = false);

// Loads a program file's body and makes it ready to run from `entry`, as
// SYS starts it: Continue() runs it. With `inputs`, the machine has their
// drive and types their keys.
void StartProgram(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                  std::uint16_t entry, const RunInputs* inputs = nullptr);

// Loads and runs a program file's body from `entry` (StartProgram, then
// Continue).
StopInfo RunProgram(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                    std::uint16_t entry, const MachineSetup& setup, const RunInputs* inputs = nullptr);

}  // namespace korpel::emulation
