// The two chips' clocks, cycle by cycle, against their published figures:
// the PAL 6569's 312 lines of 63 cycles (Christian Bauer, "The MOS
// 6567/6569 video controller", 3.2), the 6526's timers counting the latch
// down to zero and reloading on the next cycle, so a latch of N underflows
// every N + 1 cycles (the 6526 data sheet's timer pages; VICE's CIA model),
// and its time-of-day clock counting tenths of the 50 Hz mains divided by 5
// (CRA bit 7 set) or by 6 (clear). 985,248 cycles make a PAL second.
#include <gtest/gtest.h>

#include <cstdint>

#include "emulation/cia_timers.h"
#include "emulation/vic_raster.h"

namespace korpel::emulation {
namespace {

constexpr std::uint64_t kPalSecond = 985248;

TEST(ChipTiming, TheRasterCounts312LinesOf63Cycles) {
    const struct {
        std::uint64_t cycle;
        std::uint16_t line;
    } cases[] = {
        {0, 0},         {62, 0},           {63, 1},          {128 * 63, 128},
        {311 * 63, 311}, {312 * 63 - 1, 311}, {312 * 63, 0},   {50 * 312 * 63 + 5 * 63, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(VicRaster::Line(c.cycle), c.line) << c.cycle;

    // A compare line matches once a frame: 19,656 cycles apart.
    VicRaster raster;
    raster.SetCompare(0x80, 0);
    EXPECT_EQ(raster.NextEvent(), 128u * 63);
    raster.Advance(128 * 63);
    EXPECT_EQ(raster.latch & 1, 1);
    EXPECT_EQ(raster.NextEvent(), 128u * 63 + 19656);
    raster.SetCompare(312, 0);  // no such line
    EXPECT_EQ(raster.NextEvent(), VicRaster::kNever);
}

TEST(ChipTiming, ATimerOfLatchNUnderflowsEveryNPlusOneCycles) {
    for (const unsigned latch : {0x0001u, 0x0010u, 0x4025u, 0xFFFFu}) {
        SCOPED_TRACE(latch);
        Cia cia;
        cia.Write(0x4, static_cast<std::uint8_t>(latch), 0);
        cia.Write(0x5, static_cast<std::uint8_t>(latch >> 8), 0);
        cia.Write(0xE, 0x11, 100);  // start, continuous, force load
        auto counter = [&](std::uint64_t at) { return cia.Read(0x4, at) | cia.Read(0x5, at) << 8; };
        EXPECT_EQ(counter(100), static_cast<int>(latch));
        EXPECT_EQ(counter(101), static_cast<int>(latch - 1));
        EXPECT_EQ(counter(100 + latch), 0);
        EXPECT_EQ(cia.Read(0xD, 100 + latch) & 1, 0);  // not yet
        EXPECT_EQ(cia.Read(0xD, 101 + latch) & 1, 1);  // the underflow, and the latch reloaded
        EXPECT_EQ(counter(101 + latch), static_cast<int>(latch));
        EXPECT_EQ(cia.NextEvent(), 100 + 2 * (latch + 1));
        EXPECT_EQ(cia.Read(0xD, 100 + 2 * latch + 1) & 1, 0);
        EXPECT_EQ(cia.Read(0xD, 100 + 2 * (latch + 1)) & 1, 1);
    }
}

// Tenths and seconds read 1.05 s after the clock started at 1:00:00.0.
TEST(ChipTiming, TheClockCountsTenthsOfTheMainsAsCraBit7Says) {
    const struct {
        std::uint8_t cra;
        int seconds, tenths;
    } cases[] = {
        {0x80, 1, 0},  // 50 Hz / 5: 10.5 tenths
        {0x00, 0, 8},  // 50 Hz / 6: 8.75 tenths
    };
    for (const auto& c : cases) {
        Cia cia;
        cia.Write(0xE, c.cra, 0);
        cia.Write(0xB, 0x01, 0);  // 1 AM: stopped
        cia.Write(0xA, 0x00, 0);
        cia.Write(0x9, 0x00, 0);
        cia.Write(0x8, 0x00, 0);  // running from here
        const std::uint64_t at = kPalSecond + kPalSecond / 20;
        EXPECT_EQ(cia.Read(0x9, at), c.seconds) << int(c.cra);
        EXPECT_EQ(cia.Read(0x8, at), c.tenths) << int(c.cra);
    }
}

}  // namespace
}  // namespace korpel::emulation
