#include "emulation/cia_timers.h"

#include <limits>

namespace korpel::emulation {

std::uint16_t Cia::Timer::Value(std::uint64_t now) const {
    if (!running || now <= since) return count;
    const std::uint64_t elapsed = now - since;
    if (elapsed <= count) return static_cast<std::uint16_t>(count - elapsed);
    const std::uint64_t period = static_cast<std::uint64_t>(latch) + 1;
    return static_cast<std::uint16_t>(latch - (elapsed - count - 1) % period);
}

void Cia::TimerBUnderflowCount() {
    if (b_.count == 0) {
        flags_ |= 2;
        b_.count = b_.latch;
        if (b_.oneShot) {
            bCountsA_ = false;
            crb_ &= 0xFE;
        }
    } else {
        --b_.count;
    }
}

void Cia::Advance(std::uint64_t now) {
    while (a_.running && a_.Underflow() <= now) {
        const std::uint64_t at = a_.Underflow();
        flags_ |= 1;
        a_.count = a_.latch;
        a_.since = at;
        if (bCountsA_) TimerBUnderflowCount();
        if (a_.oneShot) {
            a_.running = false;
            cra_ &= 0xFE;
        }
    }
    while (b_.running && b_.Underflow() <= now) {
        const std::uint64_t at = b_.Underflow();
        flags_ |= 2;
        b_.count = b_.latch;
        b_.since = at;
        if (b_.oneShot) {
            b_.running = false;
            crb_ &= 0xFE;
        }
    }
}

std::uint64_t Cia::NextEvent() const {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    if (a_.running) next = a_.Underflow();
    if (b_.running && b_.Underflow() < next) next = b_.Underflow();
    return next;
}

namespace {

constexpr std::uint32_t kTenthsADay = 864000;
std::uint8_t Bcd(unsigned v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); }
unsigned FromBcd(std::uint8_t v) { return (v >> 4) * 10u + (v & 15u); }

}  // namespace

std::uint32_t Cia::Tenths(std::uint64_t now) const {
    if (!todRunning_) return todTenths_;
    // PAL: 985,248 cycles a second, the mains at 50 Hz.
    const std::uint64_t perTenth = (cra_ & 0x80) ? 98525 : 118230;
    return static_cast<std::uint32_t>((todTenths_ + (now - todSince_) / perTenth) % kTenthsADay);
}

void Cia::SetTenths(std::uint32_t tenths, std::uint64_t now) {
    todTenths_ = tenths % kTenthsADay;
    todSince_ = now;
}

std::uint8_t Cia::TimeOfDay(unsigned reg, std::uint32_t tenths) const {
    const unsigned hours24 = tenths / 36000;
    switch (reg) {
        case 0x8: return static_cast<std::uint8_t>(tenths % 10);
        case 0x9: return Bcd(tenths / 10 % 60);
        case 0xA: return Bcd(tenths / 600 % 60);
        default: {
            const unsigned hours = hours24 % 12 == 0 ? 12 : hours24 % 12;
            return static_cast<std::uint8_t>(Bcd(hours) | (hours24 >= 12 ? 0x80 : 0));
        }
    }
}

std::uint8_t Cia::Read(unsigned reg, std::uint64_t now) {
    Advance(now);
    switch (reg & 15) {
        case 0x8: {
            const std::uint32_t t = todLatched_ ? todLatch_ : Tenths(now);
            todLatched_ = false;
            return TimeOfDay(0x8, t);
        }
        case 0x9:
        case 0xA: return TimeOfDay(reg & 15, todLatched_ ? todLatch_ : Tenths(now));
        case 0xB:
            if (!todLatched_) {
                todLatch_ = Tenths(now);
                todLatched_ = true;
            }
            return TimeOfDay(0xB, todLatch_);
        case 0x0: return static_cast<std::uint8_t>(registers_[0] | ~registers_[2]);
        case 0x1: return static_cast<std::uint8_t>(registers_[1] | ~registers_[3]);
        case 0x4: return static_cast<std::uint8_t>(a_.Value(now));
        case 0x5: return static_cast<std::uint8_t>(a_.Value(now) >> 8);
        case 0x6: return static_cast<std::uint8_t>(b_.Value(now));
        case 0x7: return static_cast<std::uint8_t>(b_.Value(now) >> 8);
        case 0xD: {
            const std::uint8_t value = static_cast<std::uint8_t>(flags_ | ((flags_ & mask_ & 0x1F) ? 0x80 : 0));
            flags_ = 0;  // reading acknowledges
            return value;
        }
        case 0xE: return cra_;
        case 0xF: return crb_;
        default: return registers_[reg & 15];
    }
}

void Cia::Control(Timer& timer, std::uint8_t value, bool clockCounted, std::uint64_t now) {
    timer.Freeze(now);
    timer.oneShot = value & 0x08;
    if (value & 0x10) timer.count = timer.latch;  // force load
    timer.running = (value & 0x01) && clockCounted;
}

void Cia::Write(unsigned reg, std::uint8_t value, std::uint64_t now) {
    Advance(now);
    reg &= 15;
    switch (reg) {
        case 0x4: a_.latch = static_cast<std::uint16_t>((a_.latch & 0xFF00) | value); break;
        case 0x5:
            a_.latch = static_cast<std::uint16_t>((a_.latch & 0x00FF) | value << 8);
            if (!(cra_ & 1)) a_.count = a_.latch;
            break;
        case 0x6: b_.latch = static_cast<std::uint16_t>((b_.latch & 0xFF00) | value); break;
        case 0x7:
            b_.latch = static_cast<std::uint16_t>((b_.latch & 0x00FF) | value << 8);
            if (!(crb_ & 1)) b_.count = b_.latch;
            break;
        case 0xD:
            if (value & 0x80)
                mask_ |= value & 0x1F;
            else
                mask_ &= static_cast<std::uint8_t>(~value);
            break;
        case 0xE:
            cra_ = value & 0xEF;  // the force-load strobe reads 0
            Control(a_, value, !(value & 0x20), now);
            break;
        case 0xF:
            crb_ = value & 0xEF;
            Control(b_, value, (value & 0x60) == 0, now);
            bCountsA_ = (value & 0x01) && (value & 0x60) == 0x40;
            break;
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB: {
            if (crb_ & 0x80) break;  // the alarm, which is not kept
            std::uint32_t t = Tenths(now);
            unsigned tenths = t % 10, seconds = t / 10 % 60, minutes = t / 600 % 60, hours24 = t / 36000;
            if (reg == 0x8) tenths = value & 15;
            if (reg == 0x9) seconds = FromBcd(value & 0x7F) % 60;
            if (reg == 0xA) minutes = FromBcd(value & 0x7F) % 60;
            if (reg == 0xB) hours24 = FromBcd(value & 0x1F) % 12 + ((value & 0x80) ? 12 : 0);
            t = ((hours24 * 60 + minutes) * 60 + seconds) * 10 + tenths % 10;
            SetTenths(t, now);
            if (reg == 0xB) todRunning_ = false;  // until the tenths are written
            if (reg == 0x8) todRunning_ = true;
            break;
        }
        default: registers_[reg] = value; break;
    }
}

}  // namespace korpel::emulation
