#pragma once

#include <cstdint>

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
enum class CpuStop : std::uint8_t { None, SelfJump, Jam, StopAddress, Bus, Returned };

// What a run notes down besides executing, per address.
enum class RunRecord : std::uint8_t {
    Nothing,
    Trace,    // `marks`: kExecuted where an instruction started, kReadAsData where one read data
    Writers,  // `writers` and `writeTimes`: the instruction that stored there last, and when
    Debug,    // as Trace, and stops at every address `breakpoints` marks and where a return
              // leaves the stack above `returnAbove`
};

template <class Bus, RunRecord kRecord>
class CpuExecution;

// An NMOS 6510 core, all 256 opcodes, with the cycle counts of the shared
// table (cpu/cycle_counts): the base count, +1 when an indexed read crosses
// a page where the table says so, +1/+2 for taken branches. The
// instructions themselves are in cpu6510_execution.h.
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
    std::int32_t stopAt = -1;          // an address whose instruction start stops the run
    std::uint8_t* marks = nullptr;     // with RunRecord::Trace and Debug, 64 KiB
    // With RunRecord::Debug: per address, nonzero where an instruction start
    // stops the run (64 KiB); the first instruction at `resumeAt` does not
    // stop (the one a stopped run goes on with, perhaps after an interrupt),
    // and `resumeAt` is cleared there. A return (RTS, RTI, a ROM
    // routine stood in for) that leaves the stack pointer above
    // `returnAbove` stops the run after it (CpuStop::Returned); 0x100: never.
    const std::uint8_t* breakpoints = nullptr;
    std::int32_t resumeAt = -1;
    std::int32_t returnAbove = 0x100;
    // With RunRecord::Debug: called before each instruction, with `regs` as
    // they stand then (a trace log's line); null for none.
    void (*beforeInstruction)(void* context, const Cpu6510& cpu) = nullptr;
    void* instructionContext = nullptr;
    // With RunRecord::Writers, 64 Ki entries each: per address, where the
    // instruction that stored there last started (0: none since the record
    // was cleared), and the store's number in `storeCount`, which counts the
    // instructions' stores (not the stack's pushes); `firstStores` counts
    // those to an address with no writer yet.
    std::uint16_t* writers = nullptr;
    std::uint32_t* writeTimes = nullptr;
    std::uint32_t storeCount = 0;
    std::uint64_t firstStores = 0;
    CpuStop stopped = CpuStop::None;

    static constexpr std::uint8_t kExecuted = 1, kReadAsData = 2;

    // Runs until `cycles` reaches `until`, or an instruction stops the run
    // (`stopped` says why), or the bus calls End().
    template <RunRecord kRecord = RunRecord::Nothing>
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
    template <class, RunRecord>
    friend class CpuExecution;

    Bus& bus_;
    std::uint64_t limit_ = 0;
    // A CLI, SEI or PLP that ended the last Run still holds the old I flag
    // for the interrupt poll.
    bool pollDelayed_ = false;
    unsigned pollValue_ = 0;
};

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

}  // namespace korpel::emulation

#include "emulation/cpu6510_execution.h"

namespace korpel::emulation {

// The run loop: an interrupt when one is due, the stop address, else the
// next instruction.
template <class Bus>
template <RunRecord kRecord>
void Cpu6510<Bus>::Run(std::uint64_t until) {
    limit_ = until;
    stopped = CpuStop::None;
    CpuExecution<Bus, kRecord> execution(*this);
    while (cycles < limit_) {
        if (execution.InterruptDue()) {
            execution.TakeInterrupt();
            continue;
        }
        if (execution.AtStopAddress()) {
            stopped = CpuStop::StopAddress;
            break;
        }
        execution.Step();
    }
    execution.Finish();
}

}  // namespace korpel::emulation
