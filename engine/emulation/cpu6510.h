#pragma once

#include <cstdint>

#include "cpu/cycle_counts.h"

namespace korpel::emulation {

// The status register's bits.
enum StatusFlag : std::uint8_t {
    kCarry = 0x01,
    kZero = 0x02,
    kInterrupt = 0x04,
    kDecimal = 0x08,
    kBreak = 0x10,
    kUnused = 0x20,
    kOverflow = 0x40,
    kNegative = 0x80,
};

struct CpuRegisters {
    std::uint8_t a = 0, x = 0, y = 0, s = 0xFF;
    std::uint8_t p = kUnused | kInterrupt;  // as PHP pushes it, without B
    std::uint16_t pc = 0;
};

// Why an instruction asks the bus to end the run.
enum class CpuStop : std::uint8_t { None, SelfJump, Jam, StopAddress, Bus };

// An NMOS 6510 core, all 256 opcodes, with the cycle counts of the shared
// table (cpu/cycle_counts): the base count, +1 when an indexed read crosses
// a page where the table says so, +1/+2 for taken branches.
//
// Bus is the machine; it must offer, all inline where they are hot:
//   std::uint8_t Read(std::uint16_t)              any read
//   void Write(std::uint16_t, std::uint8_t)        any write
//   void Modify(std::uint16_t, std::uint8_t old, std::uint8_t now)
//                                                  the two writes of a read-modify-write
//   void Transfer(std::uint16_t target)            after JMP, JSR, RTS, RTI
//   bool Jam(Cpu6510&)                             a JAM opcode at regs.pc; true: the
//                                                  bus stood in for it (a ROM routine)
//   bool Idle(Cpu6510&)                            an instruction jumps to itself; true:
//                                                  wait for an interrupt, false: stop
// Undocumented opcodes follow "NMOS 6510 Unintended Opcodes - No More
// Secrets" (groepaz, rev. 0.99): the unstable ANE and LXA with the magic
// constant $EE, SHA/SHX/SHY/TAS storing value AND (high byte of the base
// + 1) and, when the index crosses a page, using that value as the target's
// high byte. Decimal mode follows the NMOS algorithm of "64doc" (John West,
// Marko Mäkelä): N, V and Z of ADC from the intermediate binary sums, all
// flags of SBC from the binary subtraction.
template <class Bus>
class Cpu6510 {
public:
    explicit Cpu6510(Bus& bus) : bus_(bus) {}

    CpuRegisters regs;
    std::uint64_t cycles = 0;
    // Interrupt inputs: IRQ is a level (any bit set: some source holds the
    // line low); an NMI edge is latched until taken.
    std::uint8_t irqLine = 0;
    bool nmiEdge = false;
    std::int32_t stopAt = -1;  // an address whose instruction start stops the run
    std::uint8_t* marks = nullptr;  // with Run<true>: kExecuted/kReadAsData per address
    CpuStop stopped = CpuStop::None;

    static constexpr std::uint8_t kExecuted = 1, kReadAsData = 2;

    // Runs until `cycles` reaches `until`, or an instruction stops the run
    // (`stopped` says why), or the bus calls End().
    template <bool kTrace = false>
    void Run(std::uint64_t until);

    // Makes Run return after the current instruction.
    void End() { limit_ = 0; }
    // Lets the time pass to the end of this Run, as an idle loop would.
    void Wait() {
        if (cycles < limit_) cycles = limit_;
    }

    // The IRQ/NMI sequence, also used by tests: pushes PC and P (B clear),
    // sets I and continues at the vector; 7 cycles.
    void Interrupt(std::uint16_t vector);

private:
    Bus& bus_;
    std::uint64_t limit_ = 0;
    // A CLI, SEI or PLP that ended the last Run still holds the old I flag
    // for the interrupt poll.
    bool pollDelayed_ = false;
    unsigned pollValue_ = 0;
};

namespace detail {

struct CycleTables {
    std::uint8_t base[256];
    std::uint8_t extra[256];
    constexpr CycleTables() : base{}, extra{} {}
};

inline const CycleTables& Cycles() {
    static const CycleTables tables = [] {
        CycleTables t;
        for (int op = 0; op < 256; ++op) {
            const CycleCount& c = CyclesOf(static_cast<std::uint8_t>(op));
            t.base[op] = c.base;
            t.extra[op] = c.pageCrossExtra ? 1 : 0;
        }
        return t;
    }();
    return tables;
}

}  // namespace detail

template <class Bus>
void Cpu6510<Bus>::Interrupt(std::uint16_t vector) {
    bus_.Write(static_cast<std::uint16_t>(0x100 | regs.s), static_cast<std::uint8_t>(regs.pc >> 8));
    regs.s = static_cast<std::uint8_t>(regs.s - 1);
    bus_.Write(static_cast<std::uint16_t>(0x100 | regs.s), static_cast<std::uint8_t>(regs.pc));
    regs.s = static_cast<std::uint8_t>(regs.s - 1);
    bus_.Write(static_cast<std::uint16_t>(0x100 | regs.s), static_cast<std::uint8_t>((regs.p & ~kBreak) | kUnused));
    regs.s = static_cast<std::uint8_t>(regs.s - 1);
    regs.p |= kInterrupt;
    regs.pc = static_cast<std::uint16_t>(bus_.Read(vector) | bus_.Read(static_cast<std::uint16_t>(vector + 1)) << 8);
    cycles += 7;
}

template <class Bus>
template <bool kTrace>
void Cpu6510<Bus>::Run(std::uint64_t until) {
    const detail::CycleTables& table = detail::Cycles();
    limit_ = until;
    stopped = CpuStop::None;
    Bus& bus = bus_;

    // The registers live in locals between bus calls that need them; the
    // flags apart, N and Z as the byte they were computed from.
    std::uint8_t a = regs.a, x = regs.x, y = regs.y, s = regs.s;
    std::uint16_t pc = regs.pc;
    unsigned fc = regs.p & kCarry, fv = (regs.p >> 6) & 1, fd = (regs.p >> 3) & 1, fi = (regs.p >> 2) & 1;
    std::uint8_t fn = regs.p & kNegative, fz = (regs.p & kZero) ? 0 : 1;
    // The I flag interrupts are polled with: CLI, SEI and PLP take effect
    // one instruction late.
    unsigned ipoll = pollDelayed_ ? pollValue_ : fi;

    auto status = [&]() -> std::uint8_t {
        return static_cast<std::uint8_t>((fn & 0x80) | (fv << 6) | kUnused | (fd << 3) | (fi << 2) | (fz == 0 ? 2 : 0) |
                                          fc);
    };
    auto setStatus = [&](std::uint8_t p) {
        fc = p & 1;
        fz = (p & kZero) ? 0 : 1;
        fi = (p >> 2) & 1;
        fd = (p >> 3) & 1;
        fv = (p >> 6) & 1;
        fn = p & 0x80;
    };
    auto save = [&] {
        regs.a = a;
        regs.x = x;
        regs.y = y;
        regs.s = s;
        regs.pc = pc;
        regs.p = status();
    };
    auto load = [&] {
        a = regs.a;
        x = regs.x;
        y = regs.y;
        s = regs.s;
        pc = regs.pc;
        setStatus(regs.p);
    };

    auto fetch = [&]() -> std::uint8_t { return bus.Read(pc++); };
    auto fetch16 = [&]() -> std::uint16_t {
        const std::uint16_t lo = bus.Read(pc);
        const std::uint16_t hi = bus.Read(static_cast<std::uint16_t>(pc + 1));
        pc = static_cast<std::uint16_t>(pc + 2);
        return static_cast<std::uint16_t>(lo | hi << 8);
    };
    auto data = [&](std::uint16_t ea) -> std::uint8_t {
        if constexpr (kTrace) marks[ea] |= kReadAsData;
        return bus.Read(ea);
    };
    auto push = [&](std::uint8_t v) {
        bus.Write(static_cast<std::uint16_t>(0x100 | s), v);
        --s;
    };
    auto pull = [&]() -> std::uint8_t {
        ++s;
        return bus.Read(static_cast<std::uint16_t>(0x100 | s));
    };
    auto nz = [&](std::uint8_t v) { fn = fz = v; };

    unsigned op = 0;
    // The cycle count where the current instruction began: a trap loop is
    // reported as reached, not as run once more, so its cycles are given
    // back when the run ends on it.
    std::uint64_t began = 0;
    // Effective addresses. The indexed ones add the table's page-crossing
    // cycle; for stores and read-modify-writes the table has none.
    auto imm = [&]() -> std::uint16_t { return pc++; };
    auto zp = [&]() -> std::uint16_t { return fetch(); };
    auto zpx = [&]() -> std::uint16_t { return static_cast<std::uint8_t>(fetch() + x); };
    auto zpy = [&]() -> std::uint16_t { return static_cast<std::uint8_t>(fetch() + y); };
    auto abs = [&]() -> std::uint16_t { return fetch16(); };
    auto indexed = [&](std::uint16_t base, std::uint8_t index) -> std::uint16_t {
        const std::uint16_t ea = static_cast<std::uint16_t>(base + index);
        cycles += table.extra[op] & static_cast<unsigned>((base ^ ea) >> 8 != 0);
        return ea;
    };
    auto absx = [&]() -> std::uint16_t { return indexed(fetch16(), x); };
    auto absy = [&]() -> std::uint16_t { return indexed(fetch16(), y); };
    auto pointer = [&](std::uint8_t z) -> std::uint16_t {
        return static_cast<std::uint16_t>(bus.Read(z) | bus.Read(static_cast<std::uint8_t>(z + 1)) << 8);
    };
    auto indx = [&]() -> std::uint16_t { return pointer(static_cast<std::uint8_t>(fetch() + x)); };
    auto indy = [&]() -> std::uint16_t { return indexed(pointer(fetch()), y); };

    // The operations.
    auto adc = [&](std::uint8_t v) {
        if (!fd) {
            const unsigned sum = a + v + fc;
            fv = ((~(a ^ v) & (a ^ sum)) >> 7) & 1;
            fc = sum > 0xFF;
            a = static_cast<std::uint8_t>(sum);
            nz(a);
            return;
        }
        unsigned lo = (a & 0x0F) + (v & 0x0F) + fc;
        if (lo > 9) lo += 6;
        unsigned sum = lo <= 0x0F ? (lo & 0x0F) + (a & 0xF0) + (v & 0xF0) : (lo & 0x0F) + (a & 0xF0) + (v & 0xF0) + 0x10;
        fz = static_cast<std::uint8_t>(a + v + fc);
        fn = static_cast<std::uint8_t>(sum);
        fv = ((a ^ sum) & 0x80) && !((a ^ v) & 0x80);
        if ((sum & 0x1F0) > 0x90) sum += 0x60;
        fc = (sum & 0xFF0) > 0xF0;
        a = static_cast<std::uint8_t>(sum);
    };
    auto sbc = [&](std::uint8_t v) {
        const unsigned diff = a - v - (1 - fc);
        fv = (((a ^ v) & (a ^ diff)) >> 7) & 1;
        const std::uint8_t binary = static_cast<std::uint8_t>(diff);
        if (fd) {
            unsigned lo = (a & 0x0F) - (v & 0x0F) - (1 - fc);
            unsigned result = (lo & 0x10) ? ((lo - 6) & 0x0F) | ((a & 0xF0) - (v & 0xF0) - 0x10)
                                          : (lo & 0x0F) | ((a & 0xF0) - (v & 0xF0));
            if (result & 0x100) result -= 0x60;
            a = static_cast<std::uint8_t>(result);
        } else {
            a = binary;
        }
        fc = diff < 0x100;
        nz(binary);
    };
    auto compare = [&](std::uint8_t r, std::uint8_t v) {
        fc = r >= v;
        nz(static_cast<std::uint8_t>(r - v));
    };
    auto asl = [&](std::uint8_t v) -> std::uint8_t {
        fc = v >> 7;
        v = static_cast<std::uint8_t>(v << 1);
        nz(v);
        return v;
    };
    auto lsr = [&](std::uint8_t v) -> std::uint8_t {
        fc = v & 1;
        v = static_cast<std::uint8_t>(v >> 1);
        nz(v);
        return v;
    };
    auto rol = [&](std::uint8_t v) -> std::uint8_t {
        const unsigned c = fc;
        fc = v >> 7;
        v = static_cast<std::uint8_t>(v << 1 | c);
        nz(v);
        return v;
    };
    auto ror = [&](std::uint8_t v) -> std::uint8_t {
        const unsigned c = fc;
        fc = v & 1;
        v = static_cast<std::uint8_t>(v >> 1 | c << 7);
        nz(v);
        return v;
    };
    auto inc = [&](std::uint8_t v) -> std::uint8_t {
        v = static_cast<std::uint8_t>(v + 1);
        nz(v);
        return v;
    };
    auto dec = [&](std::uint8_t v) -> std::uint8_t {
        v = static_cast<std::uint8_t>(v - 1);
        nz(v);
        return v;
    };
    // DCP and ISC step the byte without touching the flags.
    auto less = [](std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); };
    auto more = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + 1); };
    auto branch = [&](bool taken, std::uint16_t at) {
        const std::int8_t offset = static_cast<std::int8_t>(fetch());
        if (!taken) return;
        const std::uint16_t target = static_cast<std::uint16_t>(pc + offset);
        cycles += 1 + static_cast<unsigned>((target ^ pc) >> 8 != 0);
        pc = target;
        if (target == at) {
            save();
            regs.pc = at;
            if (!bus.Idle(*this)) {
                stopped = CpuStop::SelfJump;
                cycles = began;
                limit_ = 0;
            } else if (cycles < limit_) {
                cycles = limit_;
            }
        }
    };
    // The unstable stores: value AND (base high byte + 1); a crossed page
    // takes the stored value as the target's high byte.
    auto unstableStore = [&](std::uint16_t base, std::uint8_t index, std::uint8_t value) {
        const std::uint16_t ea = static_cast<std::uint16_t>(base + index);
        const std::uint8_t stored = static_cast<std::uint8_t>(value & ((base >> 8) + 1));
        const std::uint16_t target = (base ^ ea) & 0xFF00 ? static_cast<std::uint16_t>((stored << 8) | (ea & 0xFF)) : ea;
        bus.Write(target, stored);
    };

#define KORPEL_READ(code, mode, body) \
    case code: {                      \
        const std::uint8_t v = data(mode()); \
        body;                         \
        break;                        \
    }
#define KORPEL_STORE(code, mode, value) \
    case code:                          \
        bus.Write(mode(), value);       \
        break;
#define KORPEL_MODIFY(code, mode, fn)           \
    case code: {                                \
        const std::uint16_t ea = mode();        \
        const std::uint8_t old = data(ea);      \
        const std::uint8_t now = fn(old);       \
        bus.Modify(ea, old, now);               \
        break;                                  \
    }
#define KORPEL_COMBINED(code, mode, fn, then)   \
    case code: {                                \
        const std::uint16_t ea = mode();        \
        const std::uint8_t old = data(ea);      \
        const std::uint8_t v = fn(old);         \
        bus.Modify(ea, old, v);                 \
        then;                                   \
        break;                                  \
    }
// The eight modes of the ALU group (ORA, AND, ...) at opcode base `b`.
#define KORPEL_ALU(b, body)              \
    KORPEL_READ(b + 0x01, indx, body)    \
    KORPEL_READ(b + 0x05, zp, body)      \
    KORPEL_READ(b + 0x09, imm, body)     \
    KORPEL_READ(b + 0x0D, abs, body)     \
    KORPEL_READ(b + 0x11, indy, body)    \
    KORPEL_READ(b + 0x15, zpx, body)     \
    KORPEL_READ(b + 0x19, absy, body)    \
    KORPEL_READ(b + 0x1D, absx, body)
// The shifts and INC/DEC in memory at `b`.
#define KORPEL_SHIFT(b, fn)              \
    KORPEL_MODIFY(b + 0x06, zp, fn)      \
    KORPEL_MODIFY(b + 0x0E, abs, fn)     \
    KORPEL_MODIFY(b + 0x16, zpx, fn)     \
    KORPEL_MODIFY(b + 0x1E, absx, fn)
// The undocumented combined read-modify-writes (SLO, RLA, ...) at `b`.
#define KORPEL_COMBO(b, fn, then)               \
    KORPEL_COMBINED(b + 0x03, indx, fn, then)   \
    KORPEL_COMBINED(b + 0x07, zp, fn, then)     \
    KORPEL_COMBINED(b + 0x0F, abs, fn, then)    \
    KORPEL_COMBINED(b + 0x13, indy, fn, then)   \
    KORPEL_COMBINED(b + 0x17, zpx, fn, then)    \
    KORPEL_COMBINED(b + 0x1B, absy, fn, then)   \
    KORPEL_COMBINED(b + 0x1F, absx, fn, then)

    while (cycles < limit_) {
        if (nmiEdge || (irqLine && !ipoll)) {
            save();
            if (nmiEdge) {
                nmiEdge = false;
                Interrupt(0xFFFA);
            } else {
                Interrupt(0xFFFE);
            }
            load();
            ipoll = 1;
            continue;
        }
        const std::uint16_t at = pc;
        if (static_cast<std::int32_t>(at) == stopAt) {
            stopped = CpuStop::StopAddress;
            break;
        }
        if constexpr (kTrace) marks[at] |= kExecuted;
        began = cycles;
        op = fetch();
        cycles += table.base[op];
        switch (op) {
            KORPEL_ALU(0x00, a |= v; nz(a))
            KORPEL_ALU(0x20, a &= v; nz(a))
            KORPEL_ALU(0x40, a ^= v; nz(a))
            KORPEL_ALU(0x60, adc(v))
            KORPEL_ALU(0xC0, compare(a, v))
            KORPEL_ALU(0xE0, sbc(v))
            KORPEL_READ(0xEB, imm, sbc(v))
            // LDA
            KORPEL_READ(0xA1, indx, a = v; nz(a))
            KORPEL_READ(0xA5, zp, a = v; nz(a))
            KORPEL_READ(0xA9, imm, a = v; nz(a))
            KORPEL_READ(0xAD, abs, a = v; nz(a))
            KORPEL_READ(0xB1, indy, a = v; nz(a))
            KORPEL_READ(0xB5, zpx, a = v; nz(a))
            KORPEL_READ(0xB9, absy, a = v; nz(a))
            KORPEL_READ(0xBD, absx, a = v; nz(a))
            // STA
            KORPEL_STORE(0x81, indx, a)
            KORPEL_STORE(0x85, zp, a)
            KORPEL_STORE(0x8D, abs, a)
            KORPEL_STORE(0x91, indy, a)
            KORPEL_STORE(0x95, zpx, a)
            KORPEL_STORE(0x99, absy, a)
            KORPEL_STORE(0x9D, absx, a)
            // LDX, LDY, STX, STY
            KORPEL_READ(0xA2, imm, x = v; nz(x))
            KORPEL_READ(0xA6, zp, x = v; nz(x))
            KORPEL_READ(0xAE, abs, x = v; nz(x))
            KORPEL_READ(0xB6, zpy, x = v; nz(x))
            KORPEL_READ(0xBE, absy, x = v; nz(x))
            KORPEL_READ(0xA0, imm, y = v; nz(y))
            KORPEL_READ(0xA4, zp, y = v; nz(y))
            KORPEL_READ(0xAC, abs, y = v; nz(y))
            KORPEL_READ(0xB4, zpx, y = v; nz(y))
            KORPEL_READ(0xBC, absx, y = v; nz(y))
            KORPEL_STORE(0x86, zp, x)
            KORPEL_STORE(0x8E, abs, x)
            KORPEL_STORE(0x96, zpy, x)
            KORPEL_STORE(0x84, zp, y)
            KORPEL_STORE(0x8C, abs, y)
            KORPEL_STORE(0x94, zpx, y)
            // CPX, CPY, BIT
            KORPEL_READ(0xE0, imm, compare(x, v))
            KORPEL_READ(0xE4, zp, compare(x, v))
            KORPEL_READ(0xEC, abs, compare(x, v))
            KORPEL_READ(0xC0, imm, compare(y, v))
            KORPEL_READ(0xC4, zp, compare(y, v))
            KORPEL_READ(0xCC, abs, compare(y, v))
            KORPEL_READ(0x24, zp, fz = a & v; fn = v; fv = (v >> 6) & 1)
            KORPEL_READ(0x2C, abs, fz = a & v; fn = v; fv = (v >> 6) & 1)
            // Shifts, INC, DEC
            KORPEL_SHIFT(0x00, asl)
            KORPEL_SHIFT(0x20, rol)
            KORPEL_SHIFT(0x40, lsr)
            KORPEL_SHIFT(0x60, ror)
            KORPEL_SHIFT(0xC0, dec)
            KORPEL_SHIFT(0xE0, inc)
            case 0x0A: a = asl(a); break;
            case 0x2A: a = rol(a); break;
            case 0x4A: a = lsr(a); break;
            case 0x6A: a = ror(a); break;
            case 0xCA: x = static_cast<std::uint8_t>(x - 1); nz(x); break;
            case 0x88: y = static_cast<std::uint8_t>(y - 1); nz(y); break;
            case 0xE8: x = static_cast<std::uint8_t>(x + 1); nz(x); break;
            case 0xC8: y = static_cast<std::uint8_t>(y + 1); nz(y); break;
            // Transfers
            case 0xAA: x = a; nz(x); break;
            case 0xA8: y = a; nz(y); break;
            case 0x8A: a = x; nz(a); break;
            case 0x98: a = y; nz(a); break;
            case 0xBA: x = s; nz(x); break;
            case 0x9A: s = x; break;
            // Flags
            case 0x18: fc = 0; break;
            case 0x38: fc = 1; break;
            case 0xD8: fd = 0; break;
            case 0xF8: fd = 1; break;
            case 0xB8: fv = 0; break;
            case 0x58: ipoll = fi; fi = 0; continue;
            case 0x78: ipoll = fi; fi = 1; continue;
            // Stack
            case 0x48: push(a); break;
            case 0x08: push(status() | kBreak); break;
            case 0x68: a = pull(); nz(a); break;
            case 0x28: ipoll = fi; setStatus(pull()); continue;
            // Branches
            case 0x10: branch(!(fn & 0x80), at); break;
            case 0x30: branch(fn & 0x80, at); break;
            case 0x50: branch(!fv, at); break;
            case 0x70: branch(fv, at); break;
            case 0x90: branch(!fc, at); break;
            case 0xB0: branch(fc, at); break;
            case 0xD0: branch(fz != 0, at); break;
            case 0xF0: branch(fz == 0, at); break;
            // Jumps and calls
            case 0x4C:
            case 0x6C: {
                std::uint16_t target = fetch16();
                if (op == 0x6C) {
                    // The pointer's high byte comes from the same page.
                    const std::uint16_t high = static_cast<std::uint16_t>((target & 0xFF00) | ((target + 1) & 0xFF));
                    target = static_cast<std::uint16_t>(bus.Read(target) | bus.Read(high) << 8);
                }
                pc = target;
                if (target == at) {
                    save();
                    if (!bus.Idle(*this)) {
                        stopped = CpuStop::SelfJump;
                        cycles = began;
                        limit_ = 0;
                    } else if (cycles < limit_) {
                        cycles = limit_;
                    }
                    break;
                }
                bus.Transfer(pc);
                break;
            }
            case 0x20: {
                const std::uint16_t lo = fetch();
                push(static_cast<std::uint8_t>(pc >> 8));
                push(static_cast<std::uint8_t>(pc));
                pc = static_cast<std::uint16_t>(lo | bus.Read(pc) << 8);
                bus.Transfer(pc);
                break;
            }
            case 0x60: {
                const std::uint16_t lo = pull();
                pc = static_cast<std::uint16_t>((lo | pull() << 8) + 1);
                bus.Transfer(pc);
                break;
            }
            case 0x40: {
                setStatus(pull());
                const std::uint16_t lo = pull();
                pc = static_cast<std::uint16_t>(lo | pull() << 8);
                bus.Transfer(pc);
                break;
            }
            case 0x00: {
                ++pc;  // BRK skips the byte after it
                push(static_cast<std::uint8_t>(pc >> 8));
                push(static_cast<std::uint8_t>(pc));
                push(status() | kBreak);
                fi = 1;
                pc = static_cast<std::uint16_t>(bus.Read(0xFFFE) | bus.Read(0xFFFF) << 8);
                bus.Transfer(pc);
                break;
            }
            case 0xEA: break;
            // Undocumented: NOPs that read
            case 0x1A: case 0x3A: case 0x5A: case 0x7A: case 0xDA: case 0xFA: break;
            KORPEL_READ(0x80, imm, (void)v)
            KORPEL_READ(0x82, imm, (void)v)
            KORPEL_READ(0x89, imm, (void)v)
            KORPEL_READ(0xC2, imm, (void)v)
            KORPEL_READ(0xE2, imm, (void)v)
            KORPEL_READ(0x04, zp, (void)v)
            KORPEL_READ(0x44, zp, (void)v)
            KORPEL_READ(0x64, zp, (void)v)
            KORPEL_READ(0x14, zpx, (void)v)
            KORPEL_READ(0x34, zpx, (void)v)
            KORPEL_READ(0x54, zpx, (void)v)
            KORPEL_READ(0x74, zpx, (void)v)
            KORPEL_READ(0xD4, zpx, (void)v)
            KORPEL_READ(0xF4, zpx, (void)v)
            KORPEL_READ(0x0C, abs, (void)v)
            KORPEL_READ(0x1C, absx, (void)v)
            KORPEL_READ(0x3C, absx, (void)v)
            KORPEL_READ(0x5C, absx, (void)v)
            KORPEL_READ(0x7C, absx, (void)v)
            KORPEL_READ(0xDC, absx, (void)v)
            KORPEL_READ(0xFC, absx, (void)v)
            // Combined read-modify-writes
            KORPEL_COMBO(0x00, asl, a |= v; nz(a))
            KORPEL_COMBO(0x20, rol, a &= v; nz(a))
            KORPEL_COMBO(0x40, lsr, a ^= v; nz(a))
            KORPEL_COMBO(0x60, ror, adc(v))
            KORPEL_COMBO(0xC0, less, compare(a, v))
            KORPEL_COMBO(0xE0, more, sbc(v))
            // SAX, LAX
            KORPEL_STORE(0x83, indx, static_cast<std::uint8_t>(a & x))
            KORPEL_STORE(0x87, zp, static_cast<std::uint8_t>(a & x))
            KORPEL_STORE(0x8F, abs, static_cast<std::uint8_t>(a & x))
            KORPEL_STORE(0x97, zpy, static_cast<std::uint8_t>(a & x))
            KORPEL_READ(0xA3, indx, a = x = v; nz(a))
            KORPEL_READ(0xA7, zp, a = x = v; nz(a))
            KORPEL_READ(0xAF, abs, a = x = v; nz(a))
            KORPEL_READ(0xB3, indy, a = x = v; nz(a))
            KORPEL_READ(0xB7, zpy, a = x = v; nz(a))
            KORPEL_READ(0xBF, absy, a = x = v; nz(a))
            // Immediate specials
            case 0x0B:
            case 0x2B: a &= fetch(); nz(a); fc = a >> 7; break;
            case 0x4B: a &= fetch(); fc = a & 1; a = static_cast<std::uint8_t>(a >> 1); nz(a); break;
            case 0x6B: {
                const std::uint8_t t = a & fetch();
                std::uint8_t r = static_cast<std::uint8_t>(t >> 1 | fc << 7);
                if (!fd) {
                    nz(r);
                    fc = (r >> 6) & 1;
                    fv = ((r >> 6) ^ (r >> 5)) & 1;
                } else {
                    fn = static_cast<std::uint8_t>(fc << 7);
                    fz = r;
                    fv = ((t ^ r) >> 6) & 1;
                    if ((t & 0x0F) + (t & 0x01) > 5) r = static_cast<std::uint8_t>((r & 0xF0) | ((r + 6) & 0x0F));
                    fc = (t & 0xF0) + (t & 0x10) > 0x50;
                    if (fc) r = static_cast<std::uint8_t>(r + 0x60);
                }
                a = r;
                break;
            }
            case 0x8B: a = static_cast<std::uint8_t>((a | 0xEE) & x & fetch()); nz(a); break;
            case 0xAB: a = x = static_cast<std::uint8_t>((a | 0xEE) & fetch()); nz(a); break;
            case 0xCB: {
                const std::uint8_t v = fetch();
                const std::uint8_t ax = a & x;
                fc = ax >= v;
                x = static_cast<std::uint8_t>(ax - v);
                nz(x);
                break;
            }
            case 0xBB: {
                const std::uint8_t v = data(absy()) & s;
                a = x = s = v;
                nz(v);
                break;
            }
            // The unstable stores
            case 0x93: unstableStore(pointer(fetch()), y, a & x); break;
            case 0x9F: unstableStore(fetch16(), y, a & x); break;
            case 0x9E: unstableStore(fetch16(), y, x); break;
            case 0x9C: unstableStore(fetch16(), x, y); break;
            case 0x9B: s = a & x; unstableStore(fetch16(), y, s); break;
            // JAM: the bus may stand in for a ROM routine here
            case 0x02: case 0x12: case 0x22: case 0x32: case 0x42: case 0x52:
            case 0x62: case 0x72: case 0x92: case 0xB2: case 0xD2: case 0xF2: {
                pc = at;
                save();
                if (bus.Jam(*this)) {
                    load();
                    ipoll = fi;
                    continue;
                }
                stopped = CpuStop::Jam;
                limit_ = 0;
                break;
            }
            default: break;
        }
        ipoll = fi;
    }
#undef KORPEL_READ
#undef KORPEL_STORE
#undef KORPEL_MODIFY
#undef KORPEL_COMBINED
#undef KORPEL_ALU
#undef KORPEL_SHIFT
#undef KORPEL_COMBO
    save();
    pollDelayed_ = ipoll != fi;
    pollValue_ = ipoll;
}

}  // namespace korpel::emulation
