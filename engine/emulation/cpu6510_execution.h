#pragma once

// The instructions of the 6510 core (cpu6510.h): one run's registers, the
// addressing modes, the operations and the opcode switch. Included by
// cpu6510.h only.
//
// Undocumented opcodes follow "NMOS 6510 Unintended Opcodes - No More
// Secrets" (groepaz, rev. 0.99): the unstable ANE and LXA with the magic
// constant $EE, SHA/SHX/SHY/TAS storing value AND (high byte of the base
// + 1) and, when the index crosses a page, using that value as the target's
// high byte. Decimal mode follows the NMOS algorithm of "64doc" (John West,
// Marko Mäkelä): N, V and Z of ADC from the intermediate binary sums, all
// flags of SBC from the binary subtraction.

#include <cstdint>

#include "cpu/cycle_counts.h"

#if defined(__GNUC__)
#define KORPEL_HOT_INLINE inline __attribute__((always_inline))
#else
#define KORPEL_HOT_INLINE inline
#endif

namespace korpel::emulation {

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
            const cpu::CycleCount& c = cpu::CyclesOf(static_cast<std::uint8_t>(op));
            t.base[op] = c.base;
            t.extra[op] = c.pageCrossExtra ? 1 : 0;
        }
        return t;
    }();
    return tables;
}

}  // namespace detail

// One Run of the core. The registers live here, in what the compiler keeps
// in registers, between bus calls that need them in the core's `regs`; the
// flags apart, N and Z as the byte they were computed from.
template <class Bus, RunRecord kRecord>
class CpuExecution {
public:
    using Cpu = Cpu6510<Bus>;

    explicit CpuExecution(Cpu& cpu)
        : cpu_(cpu), bus_(cpu.bus_), table_(detail::Cycles()), writers_(cpu.writers), writeTimes_(cpu.writeTimes),
          storeCount_(cpu.storeCount), firstStores_(cpu.firstStores) {
        Load();
        // The I flag interrupts are polled with: CLI, SEI and PLP take effect
        // one instruction late.
        ipoll_ = cpu.pollDelayed_ ? cpu.pollValue_ : fi_;
    }

    // An NMI edge, or the IRQ line low with interrupts enabled at the poll.
    KORPEL_HOT_INLINE bool InterruptDue() const { return cpu_.nmiEdge || (cpu_.irqLine && !ipoll_); }

    void TakeInterrupt() {
        Save();
        if (cpu_.nmiEdge) {
            cpu_.nmiEdge = false;
            cpu_.Interrupt(0xFFFA);
        } else {
            cpu_.Interrupt(0xFFFE);
        }
        Load();
        ipoll_ = 1;
    }

    KORPEL_HOT_INLINE bool AtStopAddress() const {
        if constexpr (kRecord == RunRecord::Debug) {
            if (!cpu_.breakpoints[pc_] && static_cast<std::int32_t>(pc_) != cpu_.stopAt) return false;
            if (static_cast<std::int32_t>(pc_) != cpu_.resumeAt) return true;
            cpu_.resumeAt = -1;
            return false;
        }
        return static_cast<std::int32_t>(pc_) == cpu_.stopAt;
    }

    // Fetches, counts and executes one instruction.
    KORPEL_HOT_INLINE void Step() {
        if constexpr (kRecord == RunRecord::Debug) {
            if (cpu_.beforeInstruction) {
                Save();
                cpu_.beforeInstruction(cpu_.instructionContext, cpu_);
            }
        }
        at_ = pc_;
        if constexpr (kRecord == RunRecord::Trace || kRecord == RunRecord::Debug) cpu_.marks[at_] |= Cpu::kExecuted;
        began_ = cpu_.cycles;
        op_ = Fetch();
        cpu_.cycles += table_.base[op_];
        Execute();
        if constexpr (kRecord == RunRecord::Debug) {
            if (s_ > cpu_.returnAbove && IsReturn(op_) && cpu_.stopped == CpuStop::None) {
                cpu_.stopped = CpuStop::Returned;
                cpu_.limit_ = 0;
            }
        }
    }

    // Hands the registers back to the core when the run ends.
    void Finish() {
        Save();
        cpu_.storeCount = storeCount_;
        cpu_.firstStores = firstStores_;
        cpu_.pollDelayed_ = ipoll_ != fi_;
        cpu_.pollValue_ = ipoll_;
    }

private:
    // The registers between the core and this run.
    KORPEL_HOT_INLINE std::uint8_t Status() const {
        return static_cast<std::uint8_t>((fn_ & 0x80) | (fv_ << 6) | kUnused | (fd_ << 3) | (fi_ << 2) |
                                         (fz_ == 0 ? 2 : 0) | fc_);
    }
    KORPEL_HOT_INLINE void SetStatus(std::uint8_t p) {
        fc_ = p & 1;
        fz_ = (p & kZero) ? 0 : 1;
        fi_ = (p >> 2) & 1;
        fd_ = (p >> 3) & 1;
        fv_ = (p >> 6) & 1;
        fn_ = p & 0x80;
    }
    KORPEL_HOT_INLINE void Save() {
        CpuRegisters& r = cpu_.regs;
        r.a = a_;
        r.x = x_;
        r.y = y_;
        r.s = s_;
        r.pc = pc_;
        r.p = Status();
    }
    KORPEL_HOT_INLINE void Load() {
        const CpuRegisters& r = cpu_.regs;
        a_ = r.a;
        x_ = r.x;
        y_ = r.y;
        s_ = r.s;
        pc_ = r.pc;
        SetStatus(r.p);
    }

    // The bus, as instructions use it.
    KORPEL_HOT_INLINE std::uint8_t Fetch() { return bus_.Read(pc_++); }
    KORPEL_HOT_INLINE std::uint16_t Fetch16() {
        const std::uint16_t lo = bus_.Read(pc_);
        const std::uint16_t hi = bus_.Read(static_cast<std::uint16_t>(pc_ + 1));
        pc_ = static_cast<std::uint16_t>(pc_ + 2);
        return static_cast<std::uint16_t>(lo | hi << 8);
    }
    KORPEL_HOT_INLINE std::uint8_t Data(std::uint16_t ea) {
        if constexpr (kRecord == RunRecord::Trace || kRecord == RunRecord::Debug) cpu_.marks[ea] |= Cpu::kReadAsData;
        return bus_.Read(ea);
    }
    KORPEL_HOT_INLINE void NoteWriter(std::uint16_t ea) {
        if constexpr (kRecord == RunRecord::Writers) {
            firstStores_ += writers_[ea] == 0;
            writers_[ea] = at_;
            writeTimes_[ea] = ++storeCount_;
        }
    }
    KORPEL_HOT_INLINE void Store(std::uint16_t ea, std::uint8_t v) {
        NoteWriter(ea);
        bus_.Write(ea, v);
    }
    KORPEL_HOT_INLINE void StoreModified(std::uint16_t ea, std::uint8_t old, std::uint8_t now) {
        NoteWriter(ea);
        bus_.Modify(ea, old, now);
    }
    KORPEL_HOT_INLINE void Push(std::uint8_t v) {
        bus_.Write(static_cast<std::uint16_t>(0x100 | s_), v);
        --s_;
    }
    KORPEL_HOT_INLINE std::uint8_t Pull() {
        ++s_;
        return bus_.Read(static_cast<std::uint16_t>(0x100 | s_));
    }
    KORPEL_HOT_INLINE void Nz(std::uint8_t v) { fn_ = fz_ = v; }

    // Effective addresses. The indexed ones add the table's page-crossing
    // cycle; for stores and read-modify-writes the table has none.
    KORPEL_HOT_INLINE std::uint16_t Imm() { return pc_++; }
    KORPEL_HOT_INLINE std::uint16_t Zp() { return Fetch(); }
    KORPEL_HOT_INLINE std::uint16_t Zpx() { return static_cast<std::uint8_t>(Fetch() + x_); }
    KORPEL_HOT_INLINE std::uint16_t Zpy() { return static_cast<std::uint8_t>(Fetch() + y_); }
    KORPEL_HOT_INLINE std::uint16_t Abs() { return Fetch16(); }
    KORPEL_HOT_INLINE std::uint16_t Indexed(std::uint16_t base, std::uint8_t index) {
        const std::uint16_t ea = static_cast<std::uint16_t>(base + index);
        cpu_.cycles += table_.extra[op_] & static_cast<unsigned>((base ^ ea) >> 8 != 0);
        return ea;
    }
    KORPEL_HOT_INLINE std::uint16_t Absx() { return Indexed(Fetch16(), x_); }
    KORPEL_HOT_INLINE std::uint16_t Absy() { return Indexed(Fetch16(), y_); }
    KORPEL_HOT_INLINE std::uint16_t Pointer(std::uint8_t z) {
        return static_cast<std::uint16_t>(bus_.Read(z) | bus_.Read(static_cast<std::uint8_t>(z + 1)) << 8);
    }
    KORPEL_HOT_INLINE std::uint16_t Indx() { return Pointer(static_cast<std::uint8_t>(Fetch() + x_)); }
    KORPEL_HOT_INLINE std::uint16_t Indy() { return Indexed(Pointer(Fetch()), y_); }

    // The operations.
    KORPEL_HOT_INLINE void Adc(std::uint8_t v) {
        if (!fd_) {
            const unsigned sum = a_ + v + fc_;
            fv_ = ((~(a_ ^ v) & (a_ ^ sum)) >> 7) & 1;
            fc_ = sum > 0xFF;
            a_ = static_cast<std::uint8_t>(sum);
            Nz(a_);
            return;
        }
        unsigned lo = (a_ & 0x0F) + (v & 0x0F) + fc_;
        if (lo > 9) lo += 6;
        unsigned sum =
            lo <= 0x0F ? (lo & 0x0F) + (a_ & 0xF0) + (v & 0xF0) : (lo & 0x0F) + (a_ & 0xF0) + (v & 0xF0) + 0x10;
        fz_ = static_cast<std::uint8_t>(a_ + v + fc_);
        fn_ = static_cast<std::uint8_t>(sum);
        fv_ = ((a_ ^ sum) & 0x80) && !((a_ ^ v) & 0x80);
        if ((sum & 0x1F0) > 0x90) sum += 0x60;
        fc_ = (sum & 0xFF0) > 0xF0;
        a_ = static_cast<std::uint8_t>(sum);
    }
    KORPEL_HOT_INLINE void Sbc(std::uint8_t v) {
        const unsigned diff = a_ - v - (1 - fc_);
        fv_ = (((a_ ^ v) & (a_ ^ diff)) >> 7) & 1;
        const std::uint8_t binary = static_cast<std::uint8_t>(diff);
        if (fd_) {
            unsigned lo = (a_ & 0x0F) - (v & 0x0F) - (1 - fc_);
            unsigned result = (lo & 0x10) ? ((lo - 6) & 0x0F) | ((a_ & 0xF0) - (v & 0xF0) - 0x10)
                                          : (lo & 0x0F) | ((a_ & 0xF0) - (v & 0xF0));
            if (result & 0x100) result -= 0x60;
            a_ = static_cast<std::uint8_t>(result);
        } else {
            a_ = binary;
        }
        fc_ = diff < 0x100;
        Nz(binary);
    }
    KORPEL_HOT_INLINE void Compare(std::uint8_t r, std::uint8_t v) {
        fc_ = r >= v;
        Nz(static_cast<std::uint8_t>(r - v));
    }
    KORPEL_HOT_INLINE void Bit(std::uint8_t v) {
        fz_ = a_ & v;
        fn_ = v;
        fv_ = (v >> 6) & 1;
    }
    KORPEL_HOT_INLINE std::uint8_t Asl(std::uint8_t v) {
        fc_ = v >> 7;
        v = static_cast<std::uint8_t>(v << 1);
        Nz(v);
        return v;
    }
    KORPEL_HOT_INLINE std::uint8_t Lsr(std::uint8_t v) {
        fc_ = v & 1;
        v = static_cast<std::uint8_t>(v >> 1);
        Nz(v);
        return v;
    }
    KORPEL_HOT_INLINE std::uint8_t Rol(std::uint8_t v) {
        const unsigned c = fc_;
        fc_ = v >> 7;
        v = static_cast<std::uint8_t>(v << 1 | c);
        Nz(v);
        return v;
    }
    KORPEL_HOT_INLINE std::uint8_t Ror(std::uint8_t v) {
        const unsigned c = fc_;
        fc_ = v & 1;
        v = static_cast<std::uint8_t>(v >> 1 | c << 7);
        Nz(v);
        return v;
    }
    KORPEL_HOT_INLINE std::uint8_t Inc(std::uint8_t v) {
        v = static_cast<std::uint8_t>(v + 1);
        Nz(v);
        return v;
    }
    KORPEL_HOT_INLINE std::uint8_t Dec(std::uint8_t v) {
        v = static_cast<std::uint8_t>(v - 1);
        Nz(v);
        return v;
    }
    // DCP and ISC step the byte without touching the flags.
    static std::uint8_t Less(std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); }
    static std::uint8_t More(std::uint8_t v) { return static_cast<std::uint8_t>(v + 1); }
    // ARR: AND, then ROR with the flags of its own (binary or decimal).
    KORPEL_HOT_INLINE void Arr(std::uint8_t operand) {
        const std::uint8_t t = a_ & operand;
        std::uint8_t r = static_cast<std::uint8_t>(t >> 1 | fc_ << 7);
        if (!fd_) {
            Nz(r);
            fc_ = (r >> 6) & 1;
            fv_ = ((r >> 6) ^ (r >> 5)) & 1;
        } else {
            fn_ = static_cast<std::uint8_t>(fc_ << 7);
            fz_ = r;
            fv_ = ((t ^ r) >> 6) & 1;
            if ((t & 0x0F) + (t & 0x01) > 5) r = static_cast<std::uint8_t>((r & 0xF0) | ((r + 6) & 0x0F));
            fc_ = (t & 0xF0) + (t & 0x10) > 0x50;
            if (fc_) r = static_cast<std::uint8_t>(r + 0x60);
        }
        a_ = r;
    }
    // The unstable stores: value AND (base high byte + 1); a crossed page
    // takes the stored value as the target's high byte.
    KORPEL_HOT_INLINE void UnstableStore(std::uint16_t base, std::uint8_t index, std::uint8_t value) {
        const std::uint16_t ea = static_cast<std::uint16_t>(base + index);
        const std::uint8_t stored = static_cast<std::uint8_t>(value & ((base >> 8) + 1));
        const std::uint16_t target =
            (base ^ ea) & 0xFF00 ? static_cast<std::uint16_t>((stored << 8) | (ea & 0xFF)) : ea;
        Store(target, stored);
    }

    // RTS, RTI, or a JAM opcode the bus stood in for (a ROM routine, which
    // returns as RTS does).
    static bool IsReturn(std::uint8_t op) {
        return op == 0x60 || op == 0x40 || ((op & 0x0F) == 0x02 && (op < 0x80 || (op & 0x10)));
    }

    // The flow.
    // An instruction that jumps to itself: the bus decides whether the run
    // waits for an interrupt or stops there. A trap loop is reported as
    // reached, not as run once more, so its cycles are given back when the
    // run ends on it.
    void SelfJump() {
        Save();
        if (!bus_.Idle(cpu_)) {
            cpu_.stopped = CpuStop::SelfJump;
            cpu_.cycles = began_;
            cpu_.limit_ = 0;
        } else if (cpu_.cycles < cpu_.limit_) {
            cpu_.cycles = cpu_.limit_;
        }
    }
    KORPEL_HOT_INLINE void Branch(bool taken) {
        const std::int8_t offset = static_cast<std::int8_t>(Fetch());
        if (!taken) return;
        const std::uint16_t target = static_cast<std::uint16_t>(pc_ + offset);
        cpu_.cycles += 1 + static_cast<unsigned>((target ^ pc_) >> 8 != 0);
        pc_ = target;
        if (target == at_) SelfJump();
    }
    // JMP absolute and indirect; the indirect pointer's high byte comes from
    // the same page.
    KORPEL_HOT_INLINE void Jump(bool indirect) {
        std::uint16_t target = Fetch16();
        if (indirect) {
            const std::uint16_t high = static_cast<std::uint16_t>((target & 0xFF00) | ((target + 1) & 0xFF));
            target = static_cast<std::uint16_t>(bus_.Read(target) | bus_.Read(high) << 8);
        }
        pc_ = target;
        if (target == at_) {
            SelfJump();
            return;
        }
        bus_.Transfer(pc_);
    }
    KORPEL_HOT_INLINE void Call() {
        const std::uint16_t lo = Fetch();
        Push(static_cast<std::uint8_t>(pc_ >> 8));
        Push(static_cast<std::uint8_t>(pc_));
        pc_ = static_cast<std::uint16_t>(lo | bus_.Read(pc_) << 8);
        bus_.Transfer(pc_);
    }
    KORPEL_HOT_INLINE void Return() {
        const std::uint16_t lo = Pull();
        pc_ = static_cast<std::uint16_t>((lo | Pull() << 8) + 1);
        bus_.Transfer(pc_);
    }
    KORPEL_HOT_INLINE void ReturnFromInterrupt() {
        SetStatus(Pull());
        const std::uint16_t lo = Pull();
        pc_ = static_cast<std::uint16_t>(lo | Pull() << 8);
        bus_.Transfer(pc_);
    }
    KORPEL_HOT_INLINE void Break() {
        ++pc_;  // BRK skips the byte after it
        Push(static_cast<std::uint8_t>(pc_ >> 8));
        Push(static_cast<std::uint8_t>(pc_));
        Push(Status() | kBreak);
        fi_ = 1;
        pc_ = static_cast<std::uint16_t>(bus_.Read(0xFFFE) | bus_.Read(0xFFFF) << 8);
        bus_.Transfer(pc_);
    }
    // A JAM: the bus may stand in for a ROM routine here (true), else the
    // run stops on it.
    bool Jam() {
        pc_ = at_;
        Save();
        if (bus_.Jam(cpu_)) {
            Load();
            return true;
        }
        cpu_.stopped = CpuStop::Jam;
        cpu_.limit_ = 0;
        return false;
    }

    // The opcode switch. After an instruction the interrupt poll sees its I
    // flag; CLI, SEI and PLP return early, so the poll sees the old one.
    KORPEL_HOT_INLINE void Execute();

    Cpu& cpu_;
    Bus& bus_;
    const detail::CycleTables& table_;
    // RunRecord::Writers' record, kept here during the run.
    std::uint16_t* const writers_;
    std::uint32_t* const writeTimes_;
    std::uint32_t storeCount_;
    std::uint64_t firstStores_;
    std::uint8_t a_ = 0, x_ = 0, y_ = 0, s_ = 0;
    std::uint16_t pc_ = 0;
    unsigned fc_ = 0, fv_ = 0, fd_ = 0, fi_ = 0;
    std::uint8_t fn_ = 0, fz_ = 0;
    unsigned ipoll_ = 0;
    unsigned op_ = 0;           // the current opcode
    std::uint16_t at_ = 0;      // where it started
    std::uint64_t began_ = 0;   // the cycle count it started at
};

template <class Bus, RunRecord kRecord>
KORPEL_HOT_INLINE void CpuExecution<Bus, kRecord>::Execute() {
// The shapes of the cases: a read, a store, a read-modify-write, the
// undocumented read-modify-write followed by an operation on A.
#define KORPEL_READ(code, mode, body)      \
    case code: {                           \
        const std::uint8_t v = Data(mode()); \
        body;                              \
        break;                             \
    }
#define KORPEL_STORE(code, mode, value) \
    case code:                          \
        Store(mode(), value);           \
        break;
#define KORPEL_MODIFY(code, mode, fn)        \
    case code: {                             \
        const std::uint16_t ea = mode();     \
        const std::uint8_t old = Data(ea);   \
        StoreModified(ea, old, fn(old));     \
        break;                               \
    }
#define KORPEL_COMBINED(code, mode, fn, then) \
    case code: {                              \
        const std::uint16_t ea = mode();      \
        const std::uint8_t old = Data(ea);    \
        const std::uint8_t v = fn(old);       \
        StoreModified(ea, old, v);            \
        then;                                 \
        break;                                \
    }
// The eight modes of the ALU group (ORA, AND, ...) at opcode base `b`.
#define KORPEL_ALU(b, body)            \
    KORPEL_READ(b + 0x01, Indx, body)  \
    KORPEL_READ(b + 0x05, Zp, body)    \
    KORPEL_READ(b + 0x09, Imm, body)   \
    KORPEL_READ(b + 0x0D, Abs, body)   \
    KORPEL_READ(b + 0x11, Indy, body)  \
    KORPEL_READ(b + 0x15, Zpx, body)   \
    KORPEL_READ(b + 0x19, Absy, body)  \
    KORPEL_READ(b + 0x1D, Absx, body)
// The shifts and INC/DEC in memory at `b`.
#define KORPEL_SHIFT(b, fn)            \
    KORPEL_MODIFY(b + 0x06, Zp, fn)    \
    KORPEL_MODIFY(b + 0x0E, Abs, fn)   \
    KORPEL_MODIFY(b + 0x16, Zpx, fn)   \
    KORPEL_MODIFY(b + 0x1E, Absx, fn)
// The undocumented combined read-modify-writes (SLO, RLA, ...) at `b`.
#define KORPEL_COMBO(b, fn, then)             \
    KORPEL_COMBINED(b + 0x03, Indx, fn, then) \
    KORPEL_COMBINED(b + 0x07, Zp, fn, then)   \
    KORPEL_COMBINED(b + 0x0F, Abs, fn, then)  \
    KORPEL_COMBINED(b + 0x13, Indy, fn, then) \
    KORPEL_COMBINED(b + 0x17, Zpx, fn, then)  \
    KORPEL_COMBINED(b + 0x1B, Absy, fn, then) \
    KORPEL_COMBINED(b + 0x1F, Absx, fn, then)

    switch (op_) {
        KORPEL_ALU(0x00, a_ |= v; Nz(a_))
        KORPEL_ALU(0x20, a_ &= v; Nz(a_))
        KORPEL_ALU(0x40, a_ ^= v; Nz(a_))
        KORPEL_ALU(0x60, Adc(v))
        KORPEL_ALU(0xC0, Compare(a_, v))
        KORPEL_ALU(0xE0, Sbc(v))
        KORPEL_READ(0xEB, Imm, Sbc(v))
        // LDA
        KORPEL_READ(0xA1, Indx, a_ = v; Nz(a_))
        KORPEL_READ(0xA5, Zp, a_ = v; Nz(a_))
        KORPEL_READ(0xA9, Imm, a_ = v; Nz(a_))
        KORPEL_READ(0xAD, Abs, a_ = v; Nz(a_))
        KORPEL_READ(0xB1, Indy, a_ = v; Nz(a_))
        KORPEL_READ(0xB5, Zpx, a_ = v; Nz(a_))
        KORPEL_READ(0xB9, Absy, a_ = v; Nz(a_))
        KORPEL_READ(0xBD, Absx, a_ = v; Nz(a_))
        // STA
        KORPEL_STORE(0x81, Indx, a_)
        KORPEL_STORE(0x85, Zp, a_)
        KORPEL_STORE(0x8D, Abs, a_)
        KORPEL_STORE(0x91, Indy, a_)
        KORPEL_STORE(0x95, Zpx, a_)
        KORPEL_STORE(0x99, Absy, a_)
        KORPEL_STORE(0x9D, Absx, a_)
        // LDX, LDY, STX, STY
        KORPEL_READ(0xA2, Imm, x_ = v; Nz(x_))
        KORPEL_READ(0xA6, Zp, x_ = v; Nz(x_))
        KORPEL_READ(0xAE, Abs, x_ = v; Nz(x_))
        KORPEL_READ(0xB6, Zpy, x_ = v; Nz(x_))
        KORPEL_READ(0xBE, Absy, x_ = v; Nz(x_))
        KORPEL_READ(0xA0, Imm, y_ = v; Nz(y_))
        KORPEL_READ(0xA4, Zp, y_ = v; Nz(y_))
        KORPEL_READ(0xAC, Abs, y_ = v; Nz(y_))
        KORPEL_READ(0xB4, Zpx, y_ = v; Nz(y_))
        KORPEL_READ(0xBC, Absx, y_ = v; Nz(y_))
        KORPEL_STORE(0x86, Zp, x_)
        KORPEL_STORE(0x8E, Abs, x_)
        KORPEL_STORE(0x96, Zpy, x_)
        KORPEL_STORE(0x84, Zp, y_)
        KORPEL_STORE(0x8C, Abs, y_)
        KORPEL_STORE(0x94, Zpx, y_)
        // CPX, CPY, BIT
        KORPEL_READ(0xE0, Imm, Compare(x_, v))
        KORPEL_READ(0xE4, Zp, Compare(x_, v))
        KORPEL_READ(0xEC, Abs, Compare(x_, v))
        KORPEL_READ(0xC0, Imm, Compare(y_, v))
        KORPEL_READ(0xC4, Zp, Compare(y_, v))
        KORPEL_READ(0xCC, Abs, Compare(y_, v))
        KORPEL_READ(0x24, Zp, Bit(v))
        KORPEL_READ(0x2C, Abs, Bit(v))
        // Shifts, INC, DEC
        KORPEL_SHIFT(0x00, Asl)
        KORPEL_SHIFT(0x20, Rol)
        KORPEL_SHIFT(0x40, Lsr)
        KORPEL_SHIFT(0x60, Ror)
        KORPEL_SHIFT(0xC0, Dec)
        KORPEL_SHIFT(0xE0, Inc)
        case 0x0A: a_ = Asl(a_); break;
        case 0x2A: a_ = Rol(a_); break;
        case 0x4A: a_ = Lsr(a_); break;
        case 0x6A: a_ = Ror(a_); break;
        case 0xCA: x_ = Dec(x_); break;
        case 0x88: y_ = Dec(y_); break;
        case 0xE8: x_ = Inc(x_); break;
        case 0xC8: y_ = Inc(y_); break;
        // Transfers
        case 0xAA: x_ = a_; Nz(x_); break;
        case 0xA8: y_ = a_; Nz(y_); break;
        case 0x8A: a_ = x_; Nz(a_); break;
        case 0x98: a_ = y_; Nz(a_); break;
        case 0xBA: x_ = s_; Nz(x_); break;
        case 0x9A: s_ = x_; break;
        // Flags
        case 0x18: fc_ = 0; break;
        case 0x38: fc_ = 1; break;
        case 0xD8: fd_ = 0; break;
        case 0xF8: fd_ = 1; break;
        case 0xB8: fv_ = 0; break;
        case 0x58: ipoll_ = fi_; fi_ = 0; return;
        case 0x78: ipoll_ = fi_; fi_ = 1; return;
        // Stack
        case 0x48: Push(a_); break;
        case 0x08: Push(Status() | kBreak); break;
        case 0x68: a_ = Pull(); Nz(a_); break;
        case 0x28: ipoll_ = fi_; SetStatus(Pull()); return;
        // Branches
        case 0x10: Branch(!(fn_ & 0x80)); break;
        case 0x30: Branch(fn_ & 0x80); break;
        case 0x50: Branch(!fv_); break;
        case 0x70: Branch(fv_); break;
        case 0x90: Branch(!fc_); break;
        case 0xB0: Branch(fc_); break;
        case 0xD0: Branch(fz_ != 0); break;
        case 0xF0: Branch(fz_ == 0); break;
        // Jumps and calls
        case 0x4C: Jump(false); break;
        case 0x6C: Jump(true); break;
        case 0x20: Call(); break;
        case 0x60: Return(); break;
        case 0x40: ReturnFromInterrupt(); break;
        case 0x00: Break(); break;
        case 0xEA: break;
        // Undocumented: NOPs that read
        case 0x1A: case 0x3A: case 0x5A: case 0x7A: case 0xDA: case 0xFA: break;
        KORPEL_READ(0x80, Imm, (void)v)
        KORPEL_READ(0x82, Imm, (void)v)
        KORPEL_READ(0x89, Imm, (void)v)
        KORPEL_READ(0xC2, Imm, (void)v)
        KORPEL_READ(0xE2, Imm, (void)v)
        KORPEL_READ(0x04, Zp, (void)v)
        KORPEL_READ(0x44, Zp, (void)v)
        KORPEL_READ(0x64, Zp, (void)v)
        KORPEL_READ(0x14, Zpx, (void)v)
        KORPEL_READ(0x34, Zpx, (void)v)
        KORPEL_READ(0x54, Zpx, (void)v)
        KORPEL_READ(0x74, Zpx, (void)v)
        KORPEL_READ(0xD4, Zpx, (void)v)
        KORPEL_READ(0xF4, Zpx, (void)v)
        KORPEL_READ(0x0C, Abs, (void)v)
        KORPEL_READ(0x1C, Absx, (void)v)
        KORPEL_READ(0x3C, Absx, (void)v)
        KORPEL_READ(0x5C, Absx, (void)v)
        KORPEL_READ(0x7C, Absx, (void)v)
        KORPEL_READ(0xDC, Absx, (void)v)
        KORPEL_READ(0xFC, Absx, (void)v)
        // Combined read-modify-writes
        KORPEL_COMBO(0x00, Asl, a_ |= v; Nz(a_))
        KORPEL_COMBO(0x20, Rol, a_ &= v; Nz(a_))
        KORPEL_COMBO(0x40, Lsr, a_ ^= v; Nz(a_))
        KORPEL_COMBO(0x60, Ror, Adc(v))
        KORPEL_COMBO(0xC0, Less, Compare(a_, v))
        KORPEL_COMBO(0xE0, More, Sbc(v))
        // SAX, LAX
        KORPEL_STORE(0x83, Indx, static_cast<std::uint8_t>(a_ & x_))
        KORPEL_STORE(0x87, Zp, static_cast<std::uint8_t>(a_ & x_))
        KORPEL_STORE(0x8F, Abs, static_cast<std::uint8_t>(a_ & x_))
        KORPEL_STORE(0x97, Zpy, static_cast<std::uint8_t>(a_ & x_))
        KORPEL_READ(0xA3, Indx, a_ = x_ = v; Nz(a_))
        KORPEL_READ(0xA7, Zp, a_ = x_ = v; Nz(a_))
        KORPEL_READ(0xAF, Abs, a_ = x_ = v; Nz(a_))
        KORPEL_READ(0xB3, Indy, a_ = x_ = v; Nz(a_))
        KORPEL_READ(0xB7, Zpy, a_ = x_ = v; Nz(a_))
        KORPEL_READ(0xBF, Absy, a_ = x_ = v; Nz(a_))
        // Immediate specials: ANC, ALR, ARR, ANE, LXA, SBX; and LAS
        case 0x0B:
        case 0x2B: a_ &= Fetch(); Nz(a_); fc_ = a_ >> 7; break;
        case 0x4B: a_ &= Fetch(); fc_ = a_ & 1; a_ = static_cast<std::uint8_t>(a_ >> 1); Nz(a_); break;
        case 0x6B: Arr(Fetch()); break;
        case 0x8B: a_ = static_cast<std::uint8_t>((a_ | 0xEE) & x_ & Fetch()); Nz(a_); break;
        case 0xAB: a_ = x_ = static_cast<std::uint8_t>((a_ | 0xEE) & Fetch()); Nz(a_); break;
        case 0xCB: {
            const std::uint8_t v = Fetch();
            const std::uint8_t ax = a_ & x_;
            fc_ = ax >= v;
            x_ = static_cast<std::uint8_t>(ax - v);
            Nz(x_);
            break;
        }
        case 0xBB: {
            const std::uint8_t v = Data(Absy()) & s_;
            a_ = x_ = s_ = v;
            Nz(v);
            break;
        }
        // The unstable stores
        case 0x93: UnstableStore(Pointer(Fetch()), y_, a_ & x_); break;
        case 0x9F: UnstableStore(Fetch16(), y_, a_ & x_); break;
        case 0x9E: UnstableStore(Fetch16(), y_, x_); break;
        case 0x9C: UnstableStore(Fetch16(), x_, y_); break;
        case 0x9B: s_ = a_ & x_; UnstableStore(Fetch16(), y_, s_); break;
        // JAM
        case 0x02: case 0x12: case 0x22: case 0x32: case 0x42: case 0x52:
        case 0x62: case 0x72: case 0x92: case 0xB2: case 0xD2: case 0xF2:
            if (Jam()) {
                ipoll_ = fi_;
                return;
            }
            break;
        default: break;
    }
#undef KORPEL_READ
#undef KORPEL_STORE
#undef KORPEL_MODIFY
#undef KORPEL_COMBINED
#undef KORPEL_ALU
#undef KORPEL_SHIFT
#undef KORPEL_COMBO
    ipoll_ = fi_;
}

}  // namespace korpel::emulation

#undef KORPEL_HOT_INLINE
