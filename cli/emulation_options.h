#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/address_text.h"

namespace korpel::cli {

struct CommandLine;

// What korpel-list is asked to run: --run, --unpack, --trace-run.
struct EmulationOptions {
    enum class Mode { None, Run, Unpack };
    Mode mode = Mode::None;
    std::uint64_t cycles = 100'000'000;  // --cycles
    bool cyclesGiven = false;
    std::vector<std::uint16_t> stopAt;   // --stop-at, each
    std::vector<text::AddressRange> watches;  // --watch, each
    bool screen = false;                 // --screen: the whole screen after the report
    std::string traceLog;                // --trace-log: the file of executed instructions
    std::string saveProgram;             // --save-program
    bool traceRun = false;               // --trace-run
    std::uint64_t traceCycles = 20'000'000;
    std::optional<std::uint16_t> entry;  // --entry with --run or --unpack: where the run starts
    std::vector<std::uint8_t> keys;      // --keys, PETSCII
    bool keysGiven = false;
    std::optional<std::string> disk;     // --disk: a disk image or a folder as drive 8
};

// Applies one of the options above by long name without "--" (run, unpack,
// save-program, cycles, stop-at, watch, screen, trace-log, trace-run, keys,
// disk) with its value.
bool ApplyEmulationOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error);

// Checks what only the whole command line shows, and takes --entry as the
// run's start for --run and --unpack. Called before the analysis options'
// check.
bool CheckEmulationOptions(CommandLine& line, std::string& error);

}  // namespace korpel::cli
