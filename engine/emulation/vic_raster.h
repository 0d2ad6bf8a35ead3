#pragma once

#include <cstdint>
#include <limits>

namespace korpel::emulation {

// The VIC-II's raster counter and its interrupt latch, as a PAL 6569 counts:
// 312 lines of 63 cycles (Christian Bauer, "The MOS 6567/6569 video
// controller", 3.2 and 3.12). The line follows the cycle count; the latch
// bits are set whether enabled or not, and the IRQ line is low while latch
// AND enable is non-zero.
class VicRaster {
public:
    static constexpr std::uint64_t kCyclesPerLine = 63, kLines = 312, kFrame = kCyclesPerLine * kLines;
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

    static std::uint16_t Line(std::uint64_t now) {
        return static_cast<std::uint16_t>((now % kFrame) / kCyclesPerLine);
    }

    std::uint16_t Compare() const { return compare_; }
    void SetCompare(std::uint16_t line, std::uint64_t now) {
        compare_ = line & 0x1FF;
        if (compare_ >= kLines) {
            next_ = kNever;
            return;
        }
        next_ = now - now % kFrame + compare_ * kCyclesPerLine;
        if (next_ <= now) next_ += kFrame;
    }
    // Sets the latch for every match up to `now`.
    void Advance(std::uint64_t now) {
        if (next_ <= now) {
            latch |= 1;
            next_ += ((now - next_) / kFrame + 1) * kFrame;
        }
    }
    std::uint64_t NextEvent() const { return next_; }
    bool Interrupt() const { return (latch & enable & 0x0F) != 0; }

    std::uint8_t latch = 0;   // $D019 bits 0-3
    std::uint8_t enable = 0;  // $D01A bits 0-3

private:
    std::uint16_t compare_ = 0;
    std::uint64_t next_ = kNever;
};

}  // namespace korpel::emulation
