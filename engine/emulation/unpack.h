#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korpel::emulation {

struct UnpackRequest {
    std::optional<std::uint16_t> entry;  // empty: the program's own (its SYS line)
    std::uint64_t cycleBudget = 100'000'000;     // all passes together
    std::chrono::milliseconds wallTime{20'000};  // all passes together
};

inline constexpr int kMaxUnpackPasses = 8;

struct UnpackResult {
    bool unpacked = false;
    std::string error;            // why not: "the program is not packed: ..."
    std::uint16_t loadAddress = 0;
    std::vector<std::uint8_t> body;
    std::uint16_t entry = 0;
    std::uint64_t cycles = 0;     // all passes together
    int passes = 0;

    // "; unpacked by running 1,234,567 cycles: $0801-$11D8, starts at $080D"
    // ("unpacked in 2 passes by running ..." for more than one).
    std::string HeaderLine() const;
    // The program file: two bytes of load address, then the body.
    std::vector<std::uint8_t> ProgramFileBytes() const;
};

// Runs a program file's body from its entry until it has jumped into what
// it unpacked, and again on that program while it unpacks another, up to
// kMaxUnpackPasses passes. A jump into a block of memory the run wrote,
// outside the zero page and the stack page and of at least
// kMinUnpackedBytes, is a candidate (a decruncher's small relocated copy is
// none); a later jump into a block at least as large, or into a smaller one
// below it wholly written since when the candidate was loaded bytes moved
// (the decruncher with its data), takes its place. A candidate stands once
// a million cycles pass with fewer than 1,024 newly written bytes, or when
// the run stops. A run that starts BASIC's RUN on a program written since
// takes that program at ($2B), started at its SYS line. The unpacked program
// is the candidate's block as memory stood at the jump; its entry is where
// the jump went. After the first pass, a program whose result is only
// bytes of itself moved (code it copies elsewhere to run) counts as not
// packed.
UnpackResult Unpack(std::uint16_t loadAddress, std::span<const std::uint8_t> body, const UnpackRequest& request);

inline constexpr std::size_t kMinUnpackedBytes = 256;

}  // namespace korpel::emulation
