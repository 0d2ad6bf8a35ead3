#include "debugging/debug_session.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "cpu/opcode_info.h"
#include "emulation/run_report.h"
#include "emulation/start_state.h"
#include "listing/run_options.h"
#include "program/program_image.h"

namespace korpel::debugging {

using emulation::StopInfo;
using emulation::StopKind;

namespace {

StopInfo StopAt(StopKind kind, std::uint16_t pc) {
    StopInfo info;
    info.kind = kind;
    info.pc = pc;
    return info;
}

constexpr std::uint8_t kJsr = 0x20, kJmp = 0x4C;

// Stops after which no run goes on: the same instruction would end it again.
bool EndsForGood(StopKind kind) {
    switch (kind) {
        case StopKind::Jam:
        case StopKind::RomRoutine:
        case StopKind::BasicRun:
        case StopKind::UnmodelledRom:
        case StopKind::DriveCode:
        case StopKind::Returned:
        case StopKind::Observer: return true;
        default: return false;
    }
}

}  // namespace

DebugSession::DebugSession(SessionSetup setup)
    : setup_(setup), machine_(std::make_unique<emulation::C64Machine>()), map_(0x10000, 0), before_(0x10000, 0) {}

bool DebugSession::Start(const program::ProgramImage& program, std::optional<std::uint16_t> entry,
                         const emulation::RunInputs& inputs, std::string& error) {
    if (!program.Body) {
        error = program.FileName + ": no program is loaded";
        return false;
    }
    const std::span<const std::uint8_t> body(*program.Body);
    const auto load = static_cast<std::uint16_t>(program.LoadAddress);
    machine_->WatchWrites({});  // the start's own writes are no program's
    if (program.Facts.startState) {
        emulation::ResumeFrom(*machine_, load, body, *program.Facts.startState, entry, &inputs);
    } else {
        std::string why;
        entry = listing::RunEntry(program, entry, why);  // PROGRAM's start, a tune's init, a cartridge's cold start
        if (!entry) {
            error = program.FileName + ": " + why;
            return false;
        }
        emulation::StartProgram(*machine_, load, body, *entry, &inputs);
    }
    machine_->WatchWrites(watches_);
    ClearCursor();
    started_ = true;
    ended_ = false;
    ran_ = false;
    goal_ = Goal::None;
    resumeAt_ = -1;
    NoteMemory();
    return true;
}

void DebugSession::SetBreakpoint(std::uint16_t address, bool on) {
    const auto at = std::lower_bound(breakpoints_.begin(), breakpoints_.end(), address);
    const bool there = at != breakpoints_.end() && *at == address;
    if (on && !there) breakpoints_.insert(at, address);
    if (!on && there) breakpoints_.erase(at);
    map_[address] = static_cast<std::uint8_t>(on ? map_[address] | kUserBreak : map_[address] & ~kUserBreak);
}

void DebugSession::SetWatches(std::vector<text::AddressRange> ranges) {
    watches_ = std::move(ranges);
    machine_->WatchWrites(watches_);
}

void DebugSession::SetInstructionHook(void (*hook)(void*, const emulation::C64Cpu&), void* context) {
    hook_ = hook;
    hookContext_ = context;
}

void DebugSession::Go(Goal goal, std::uint16_t target) {
    const emulation::CpuRegisters& r = machine_->Cpu().regs;
    ClearCursor();
    goal_ = started_ && !ended_ ? goal : Goal::None;
    target_ = target;
    goalPc_ = r.pc;
    goalSp_ = r.s;
    phase_ = Phase::Instruction;
    fromSelfJump_ = OnSelfJump();
    returnAbove_ = goal == Goal::StepOut ? r.s : 0x100;
    // The instruction the goal starts on runs, breakpoint or not, unless
    // nothing has run yet: then a breakpoint at the start stops a run there.
    resumeAt_ = ran_ || goal == Goal::StepInto || goal == Goal::StepOver || goal == Goal::StepOut ? r.pc : -1;
    if (goal_ == Goal::RunTo) {
        map_[target] |= kCursor;
        cursor_ = target;
    }
    NoteMemory();
}

SessionStop DebugSession::Stopped(StopCause cause, const StopInfo& machine) {
    SessionStop stop;
    stop.cause = cause;
    stop.machine = machine;
    stop.pc = machine_->Cpu().regs.pc;
    if (cause != StopCause::Slice) {
        goal_ = Goal::None;
        ClearCursor();
    }
    return stop;
}

SessionStop DebugSession::Pause() { return Stopped(StopCause::Paused, StopAt(StopKind::None, machine_->Cpu().regs.pc)); }

SessionStop DebugSession::RunMachine(std::uint64_t cycles, std::chrono::milliseconds time, bool debug,
                                     std::int32_t returnAbove) {
    emulation::MachineSetup ms;
    ms.cycleBudget = std::max<std::uint64_t>(cycles, 1);
    ms.wallTime = time;
    ms.followBasic = setup_.followBasic;
    ms.stopWhenWaiting = setup_.stopWhenWaiting;
    ms.waitOnSelfJump = setup_.waitOnSelfJump || fromSelfJump_;
    ms.trace = setup_.markExecuted;
    const bool single = breakpoints_.size() == 1 && resumeAt_ != breakpoints_.front();
    debug = debug || hook_ || returnAbove < 0x100 || (!breakpoints_.empty() && !single);
    if (debug) {
        ms.breakpoints = map_.data();
        ms.resumeAt = resumeAt_;
        ms.returnAbove = returnAbove;
        ms.beforeInstruction = hook_;
        ms.instructionContext = hookContext_;
    } else if (single) {
        // One breakpoint: the core's plain run stops there by itself.
        ms.stopAt = breakpoints_.front();
    }
    const StopInfo info = machine_->Continue(ms);
    ran_ = true;
    if (debug) resumeAt_ = machine_->Cpu().resumeAt;
    switch (info.kind) {
        case StopKind::Cycles:
        case StopKind::WallTime: return Stopped(StopCause::Slice, info);
        case StopKind::StopAddress:
            if (!(map_[info.pc] & kUserBreak) && (map_[info.pc] & kCursor)) return Stopped(StopCause::Cursor, info);
            return Stopped(StopCause::Breakpoint, info);
        case StopKind::Watch: return Stopped(StopCause::Watch, info);
        case StopKind::SteppedOut: return Stopped(StopCause::Step, info);
        default:
            ended_ = EndsForGood(info.kind);
            return Stopped(StopCause::Machine, info);
    }
}

bool DebugSession::AtInterruptEntry() const {
    // An interrupt pushes the address of the instruction it came before
    // and P with B clear; BRK pushes the address two on, P with B set.
    const emulation::C64Machine& m = *machine_;
    const std::uint8_t s = m.Cpu().regs.s;
    if (static_cast<std::uint8_t>(goalSp_ - 3) != s) return false;
    const auto at = [&](int i) { return m.Look(static_cast<std::uint16_t>(0x100 | ((s + i) & 0xFF))); };
    return (at(1) & emulation::kBreak) == 0 && static_cast<std::uint16_t>(at(2) | at(3) << 8) == goalPc_;
}

SessionStop DebugSession::Run(std::uint64_t cycles, std::chrono::milliseconds time) {
    if (goal_ == Goal::None || !CanRun()) return Pause();
    const std::uint64_t end = machine_->Cycles() + cycles;
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        const std::uint64_t now = machine_->Cycles();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (now >= end || left.count() <= 0)
            return Stopped(StopCause::Slice,
                           StopAt(now >= end ? StopKind::Cycles : StopKind::WallTime, machine_->Cpu().regs.pc));
        switch (goal_) {
            case Goal::StepInto: {
                const SessionStop stop = RunMachine(1, left, false, 0x100);
                return stop.cause == StopCause::Slice ? Stopped(StopCause::Step, stop.machine) : stop;
            }
            case Goal::StepOver: {
                if (phase_ == Phase::Instruction) {
                    const bool call = machine_->Look(goalPc_) == kJsr;
                    const SessionStop stop = RunMachine(1, left, false, 0x100);
                    if (stop.cause != StopCause::Slice) return stop;
                    const std::uint8_t s = machine_->Cpu().regs.s;
                    if (AtInterruptEntry()) {
                        // Run the interrupt to its end, then the instruction.
                        phase_ = Phase::Interrupt;
                        returnAbove_ = s;
                        continue;
                    }
                    if (!call || static_cast<std::uint8_t>(goalSp_ - 2) != s) return Stopped(StopCause::Step, stop.machine);
                    phase_ = Phase::Call;
                    returnAbove_ = s;
                }
                const SessionStop stop = RunMachine(end - now, left, true, returnAbove_);
                if (phase_ == Phase::Interrupt && stop.machine.kind == StopKind::SteppedOut) {
                    goal_ = Goal::StepOver;
                    phase_ = Phase::Instruction;
                    returnAbove_ = 0x100;
                    resumeAt_ = machine_->Cpu().regs.pc;
                    continue;
                }
                return stop;
            }
            case Goal::StepOut: return RunMachine(end - now, left, true, returnAbove_);
            case Goal::Continue:
            case Goal::RunTo: return RunMachine(end - now, left, goal_ == Goal::RunTo, 0x100);
            case Goal::None: break;
        }
        return Pause();
    }
}

bool DebugSession::OnSelfJump() const {
    const emulation::C64Machine& m = *machine_;
    const std::uint16_t pc = m.Cpu().regs.pc;
    const std::uint8_t op = m.Look(pc);
    const std::uint8_t lo = m.Look(static_cast<std::uint16_t>(pc + 1));
    if (op == kJmp) return static_cast<std::uint16_t>(lo | m.Look(static_cast<std::uint16_t>(pc + 2)) << 8) == pc;
    return cpu::DecodeOpcode(op, true).IsBranch() && lo == 0xFE;
}

void DebugSession::ClearCursor() {
    if (cursor_) map_[*cursor_] &= kUserBreak;
    cursor_.reset();
}

// RAM as it is, the I/O as the CPU reads it when it shows, and where ROM
// shows: a ROM's bytes never change, the banking may.
void DebugSession::NoteMemory() {
    const emulation::C64Machine& m = *machine_;
    std::memcpy(before_.data(), m.Ram().data(), 0x10000);
    ioBefore_ = m.IoVisible();
    if (ioBefore_)
        for (unsigned i = 0; i < 0x1000; ++i) before_[0xD000 + i] = m.Look(static_cast<std::uint16_t>(0xD000 + i));
    for (unsigned page = 0; page < 0x100; ++page) romBefore_[page] = m.RomVisible(static_cast<std::uint16_t>(page << 8));
}

bool DebugSession::Changed(std::uint16_t address) const {
    const emulation::C64Machine& m = *machine_;
    const unsigned page = address >> 8;
    const bool rom = m.RomVisible(address);
    if (rom || romBefore_[page]) return rom != romBefore_[page];
    const bool io = m.IoVisible() && page >= 0xD0 && page < 0xE0;
    const bool ioBefore = ioBefore_ && page >= 0xD0 && page < 0xE0;
    if (io != ioBefore) return true;
    return before_[address] != (io ? m.Look(address) : m.Ram()[address]);
}

void DebugSession::SetRegisters(const emulation::CpuRegisters& regs) {
    machine_->Cpu().regs = regs;
    machine_->Cpu().regs.p = static_cast<std::uint8_t>((regs.p & ~emulation::kBreak) | emulation::kUnused);
}

void DebugSession::Poke(std::uint16_t address, std::uint8_t value) {
    machine_->Write(address, value);
    if (!machine_->RomVisible(address)) before_[address] = machine_->Look(address);
}

bool DebugSession::Type(const std::vector<std::uint8_t>& petscii) { return machine_->Keys().Type(petscii); }

std::string StopText(const SessionStop& stop) {
    switch (stop.cause) {
        case StopCause::Breakpoint: return "breakpoint";
        case StopCause::Watch: return emulation::StopReasonText(stop.machine, {});
        case StopCause::Step: return "step";
        case StopCause::Cursor: return "reached the cursor";
        case StopCause::Paused: return "paused";
        case StopCause::Machine: return emulation::StopReasonText(stop.machine, {});
        case StopCause::Slice: break;
    }
    return "running";
}

}  // namespace korpel::debugging
