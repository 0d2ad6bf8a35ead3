#pragma once

#include <cstdint>

#include "emulation/c64_machine.h"

namespace korpel::emulation {

// A modelled ROM routine's view of the machine: every memory access goes
// through the bus, as the ROM's own instructions would (so the banking,
// colour RAM and the I/O registers answer as they would to the ROM).
struct RomCall {
    C64Machine& m;
    CpuRegisters& r;

    std::uint8_t Peek(std::uint16_t at) { return m.Read(at); }
    void Poke(std::uint16_t at, std::uint8_t v) { m.Write(at, v); }
    std::uint16_t Word(std::uint16_t at) {
        return static_cast<std::uint16_t>(m.Read(at) | m.Read(static_cast<std::uint16_t>(at + 1)) << 8);
    }
    void PokeWord(std::uint16_t at, std::uint16_t v) {
        Poke(at, static_cast<std::uint8_t>(v));
        Poke(static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>(v >> 8));
    }
    std::uint8_t Pull() {
        r.s = static_cast<std::uint8_t>(r.s + 1);
        return m.Read(static_cast<std::uint16_t>(0x100 | r.s));
    }
    void Push(std::uint8_t v) {
        m.Write(static_cast<std::uint16_t>(0x100 | r.s), v);
        r.s = static_cast<std::uint8_t>(r.s - 1);
    }
    void Rts() {
        const std::uint16_t lo = Pull();
        r.pc = static_cast<std::uint16_t>((lo | Pull() << 8) + 1);
    }
    void Rti() {
        r.p = static_cast<std::uint8_t>((Pull() & ~kBreak) | kUnused);
        const std::uint16_t lo = Pull();
        r.pc = static_cast<std::uint16_t>(lo | Pull() << 8);
    }
    void Flag(std::uint8_t flag, bool on) { r.p = static_cast<std::uint8_t>(on ? r.p | flag : r.p & ~flag); }
    bool Carry() const { return (r.p & kCarry) != 0; }
    void Nz(std::uint8_t v) {
        Flag(kZero, v == 0);
        Flag(kNegative, (v & 0x80) != 0);
    }
    // A in, N and Z from it, carry clear: the common "done" of the KERNAL.
    void Ok(std::uint8_t a) {
        r.a = a;
        Nz(a);
        Flag(kCarry, false);
    }
    // ORs bits into the status byte ST ($90), as $FE1C does.
    void Status(std::uint8_t bits) { Poke(0x90, static_cast<std::uint8_t>(Peek(0x90) | bits)); }
};

}  // namespace korpel::emulation
