#pragma once

#include <array>
#include <cstdint>

namespace korpel::emulation {

// One 6526 CIA as far as programs wait on it: timers A and B (counting
// clock cycles, B also timer A's underflows), the time-of-day clock (BCD
// tenths, seconds, minutes, hours with the PM bit, from the 50 Hz mains of
// a PAL machine, divided by 5 or, as CRA bit 7 clear asks, by 6; reading
// the hours latches it until the tenths are read, writing the hours stops
// it and the tenths start it; no alarm), the interrupt control register,
// and every other register keeping what was written; the ports read as
// inputs pulled high. Timers are computed from the cycle count, not
// stepped. Facts: the 6526 data sheet's register pages, Mapping the
// Commodore 64 ($DC00-$DC0F), VICE's timer model (reload on underflow,
// force load, a high-byte write while stopped).
class Cia {
public:
    // Register `reg` (0-15) at cycle `now`.
    std::uint8_t Read(unsigned reg, std::uint64_t now);
    void Write(unsigned reg, std::uint8_t value, std::uint64_t now);
    // Processes the timers' underflows up to `now`.
    void Advance(std::uint64_t now);
    // The next cycle at which a timer underflows, or never.
    std::uint64_t NextEvent() const;
    // The interrupt line: a flagged source is enabled.
    bool Interrupt() const { return (flags_ & mask_ & 0x1F) != 0; }
    std::uint8_t Mask() const { return mask_; }
    // A register as last written (the ports' data and direction).
    std::uint8_t Register(unsigned reg) const { return registers_[reg & 15]; }

private:
    struct Timer {
        std::uint16_t latch = 0xFFFF;
        std::uint16_t count = 0xFFFF;  // at `since`
        std::uint64_t since = 0;
        bool running = false;          // counting clock cycles
        bool oneShot = false;
        std::uint16_t Value(std::uint64_t now) const;
        std::uint64_t Underflow() const { return since + count + 1; }
        void Freeze(std::uint64_t now) {
            count = Value(now);
            since = now;
        }
    };
    void Control(Timer& timer, std::uint8_t value, bool clockCounted, std::uint64_t now);
    void TimerBUnderflowCount();  // one timer A underflow seen by B counting them
    std::uint32_t Tenths(std::uint64_t now) const;  // of the day, as the clock shows it now
    void SetTenths(std::uint32_t tenths, std::uint64_t now);
    std::uint8_t TimeOfDay(unsigned reg, std::uint32_t tenths) const;

    Timer a_, b_;
    bool bCountsA_ = false;
    std::uint8_t cra_ = 0, crb_ = 0;
    std::uint8_t flags_ = 0, mask_ = 0;
    std::array<std::uint8_t, 16> registers_{};
    // The clock: `todTenths` at cycle `todSince`, counting while running.
    std::uint32_t todTenths_ = 36000;  // 1:00:00.0 AM
    std::uint64_t todSince_ = 0;
    bool todRunning_ = true;
    bool todLatched_ = false;
    std::uint32_t todLatch_ = 0;
};

}  // namespace korpel::emulation
