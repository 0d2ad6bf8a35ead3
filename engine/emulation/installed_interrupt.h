#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace korpel::emulation {

// How a tune's init is called, as a SID player calls it.
struct InitCall {
    std::uint16_t loadAddress = 0;
    std::span<const std::uint8_t> data;
    std::uint16_t init = 0;
    std::uint8_t song = 0;        // A: the song to start, counted from 0
    std::uint8_t port = 0x37;     // $01 while init runs
    std::uint64_t cycles = 4'000'000;
};

// The interrupt routine a tune's init installs, found by running init:
// the IRQ vector it left ($0314/$0315 with the KERNAL banked in, else the
// 6510's own at $FFFE/$FFFF), when that points into the tune's data.
// Init ends by returning to its caller; a tune that never returns (one
// that keeps a main loop, or jumps to itself) is read where the cycles
// run out or where it idles. An init broken off by something the model
// cannot do (JAM, a ROM routine not modelled, LOAD) finds nothing.
std::optional<std::uint16_t> InstalledInterrupt(const InitCall& call);

// $01 as a PSID player sets it for init, by where init lies: $37 below
// $A000, $36 to $CFFF, $35 in the I/O area, $34 above (HVSC's
// SID_file_format.txt, the PSID environment).
std::uint8_t PsidInitPort(std::uint16_t init);

}  // namespace korpel::emulation
