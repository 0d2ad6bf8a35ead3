#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulation/c64_machine.h"
#include "emulation/run_inputs.h"
#include "text/address_text.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::debugging {

// What the session runs toward.
enum class Goal : std::uint8_t {
    None,      // stopped
    Continue,  // until something stops it
    StepInto,  // one instruction (or the interrupt that comes before it)
    StepOver,  // one instruction; a JSR runs to its return, an interrupt to its end
    StepOut,   // until the routine the PC is in returns
    RunTo,     // until the PC reaches an address
};

// Why a session's run stopped.
enum class StopCause : std::uint8_t {
    Breakpoint,  // an instruction start with a breakpoint (korpel-list's --stop-at)
    Watch,       // an instruction wrote into a watched range: machine.address, machine.value
    Step,        // the step asked for is done
    Cursor,      // Run to Cursor reached its address
    Paused,      // Pause
    Machine,     // the machine ended the run: machine.kind says why
    Slice,       // the slice's cycles (machine.kind Cycles) or time (WallTime) ran out; the goal stands
};

struct SessionStop {
    StopCause cause = StopCause::Slice;
    emulation::StopInfo machine;  // kind, pc and what the machine said
    std::uint16_t pc = 0;         // where the PC stands now
};

// How the session runs the machine.
struct SessionSetup {
    bool followBasic = true;       // BASIC's RUN goes on at the program's SYS
    bool stopWhenWaiting = true;   // a wait for a key ends a run (it goes on once keys are typed)
    bool waitOnSelfJump = false;   // an instruction jumping to itself waits for interrupts; a
                                   // Continue from one always does
    bool markExecuted = false;     // note what ran and what was read as data (Marks())
};

// A program run under a debugger's control: breakpoints, watched writes,
// the three kinds of step, run to an address, pause; the machine's state
// for a debugger's views, and the bytes the last run changed. korpel-list
// runs a whole run through it; the window runs it in slices.
class DebugSession {
public:
    explicit DebugSession(SessionSetup setup = {});
    DebugSession(const DebugSession&) = delete;
    DebugSession& operator=(const DebugSession&) = delete;

    // Loads `program` and makes it ready to run as korpel-list --run starts
    // it: from its SYS, `entry` or its load address, with `inputs`; a
    // snapshot resumes at its PC. False with `error` (the file's name and
    // why) when there is nothing to run. Breakpoints and watches stay.
    bool Start(const program::ProgramImage& program, std::optional<std::uint16_t> entry, const emulation::RunInputs& inputs,
               std::string& error);
    bool Started() const { return started_; }
    emulation::C64Machine& Machine() { return *machine_; }
    const emulation::C64Machine& Machine() const { return *machine_; }

    // Breakpoints: instruction starts where a run stops before executing.
    void SetBreakpoint(std::uint16_t address, bool on);
    bool BreakpointAt(std::uint16_t address) const { return (map_[address] & kUserBreak) != 0; }
    const std::vector<std::uint16_t>& Breakpoints() const { return breakpoints_; }  // in address order
    // Watched ranges: a run stops after an instruction that writes into one.
    void SetWatches(std::vector<text::AddressRange> ranges);
    const std::vector<text::AddressRange>& Watches() const { return watches_; }

    // Sets the goal of the next runs; `target` is RunTo's address. Notes
    // memory as it stands, for Changed.
    void Go(Goal goal, std::uint16_t target = 0);
    Goal CurrentGoal() const { return goal_; }
    // Runs toward the goal for at most `cycles` cycles and `time` of wall
    // time. A stop of cause Slice when those ran out first (the goal
    // stands: call again); any other ends the goal.
    SessionStop Run(std::uint64_t cycles, std::chrono::milliseconds time);
    // Ends the goal where the machine stands.
    SessionStop Pause();
    // Whether the program can run on: false once the machine ended the run
    // in a way no run can go on from (a JAM, a return to BASIC, a ROM
    // routine that ends the run, code sent to the drive).
    bool CanRun() const { return started_ && !ended_; }

    // Calls `hook` before each instruction of the runs from here on (a trace
    // log), with the registers as they stand; null: none.
    void SetInstructionHook(void (*hook)(void* context, const emulation::C64Cpu& cpu), void* context);

    // Whether the byte at `address`, as the CPU reads it, differs from when
    // the last goal was set.
    bool Changed(std::uint16_t address) const;
    // Edits while stopped: the registers, a byte as the CPU writes it (to
    // the I/O or the RAM under a ROM, as banked).
    void SetRegisters(const emulation::CpuRegisters& regs);
    void Poke(std::uint16_t address, std::uint8_t value);
    // Types keys into the keyboard queue; false, nothing typed, when one has no key.
    bool Type(const std::vector<std::uint8_t>& petscii);

private:
    static constexpr std::uint8_t kUserBreak = 1, kCursor = 2;
    SessionStop RunMachine(std::uint64_t cycles, std::chrono::milliseconds time, bool debug, std::int32_t returnAbove);
    SessionStop Stopped(StopCause cause, const emulation::StopInfo& machine);
    void NoteMemory();
    void ClearCursor();
    bool AtInterruptEntry() const;  // the last step took an interrupt before the instruction at goalPc_
    bool OnSelfJump() const;        // the PC's instruction jumps to itself

    SessionSetup setup_;
    std::unique_ptr<emulation::C64Machine> machine_;
    bool started_ = false;
    bool ended_ = false;
    bool ran_ = false;  // some run has gone since Start
    std::vector<std::uint8_t> map_;  // 64 KiB: kUserBreak, kCursor
    std::vector<std::uint16_t> breakpoints_;
    std::vector<text::AddressRange> watches_;
    Goal goal_ = Goal::None;
    std::uint16_t target_ = 0;
    // The goal's progress: where it began, the stack level a return must
    // leave (StepOut, the second half of StepOver), the first instruction
    // not to stop at (a breakpoint the goal starts on).
    std::uint16_t goalPc_ = 0;
    std::uint8_t goalSp_ = 0;
    std::int32_t returnAbove_ = 0x100;
    std::int32_t resumeAt_ = -1;
    // StepOver: the instruction is to run; a JSR runs to its return; an
    // interrupt that came first runs to its end.
    enum class Phase : std::uint8_t { Instruction, Call, Interrupt } phase_ = Phase::Instruction;
    bool fromSelfJump_ = false;  // the goal began on an instruction jumping to itself
    void (*hook_)(void*, const emulation::C64Cpu&) = nullptr;
    void* hookContext_ = nullptr;
    std::optional<std::uint16_t> cursor_;  // RunTo's address, marked kCursor in map_
    // Memory when the goal was set: RAM, or the I/O where it showed; where ROM showed.
    std::vector<std::uint8_t> before_;
    bool ioBefore_ = false;
    std::array<bool, 256> romBefore_{};
};

// The status bar's words for a stop: "breakpoint", "wrote $01 to $D020",
// "step", "paused", or the machine's reason ("the program waits for a key").
std::string StopText(const SessionStop& stop);

}  // namespace korpel::debugging
