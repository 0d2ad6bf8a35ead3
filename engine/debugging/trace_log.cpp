#include "debugging/trace_log.h"

#include "cpu/opcode_info.h"
#include "debugging/debug_session.h"
#include "emulation/rom_routines.h"
#include "listing/operand_names.h"
#include "text/hex_text.h"

namespace korpel::debugging {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kBytesField = 10;        // "A9 93 00" and two blanks
constexpr std::size_t kInstructionField = 16;  // "LDA #$93" and blanks

void Pad(std::string& text, std::size_t column) {
    text.append(text.size() < column ? column - text.size() : 1, ' ');
}

void PutRegister(std::string& text, const char* name, unsigned value) {
    text += name;
    text += '=';
    text::AppendHex(text, value, 2);
}

}  // namespace

TraceLog::TraceLog(const analysis::AnalysedProgram& names, std::function<bool(std::string_view)> write)
    : names_(names), write_(std::move(write)) {
    buffer_.reserve(kBlock + 256);
}

void TraceLog::Attach(DebugSession& session) {
    machine_ = &session.Machine();
    session.SetInstructionHook(&TraceLog::Before, this);
}

std::string TraceLog::Line(const emulation::C64Machine& machine, const emulation::CpuRegisters& regs,
                           const analysis::AnalysedProgram& names) {
    std::string text;
    text::AppendHex(text, regs.pc, 4);
    text += "  ";
    const std::size_t start = text.size();
    if (machine.RomVisible(regs.pc)) {
        // The model stands in for the ROM's code: the routine, not its bytes.
        Pad(text, start + kBytesField);
        const emulation::RomRoutine* routine = emulation::FindRomRoutine(regs.pc);
        text += "ROM ";
        text += routine ? routine->name : text::Hex(regs.pc, 4);
    } else {
        std::uint8_t bytes[3];
        for (int i = 0; i < 3; ++i) bytes[i] = machine.Look(static_cast<std::uint16_t>(regs.pc + i));
        const int length = cpu::DecodeOpcode(bytes[0], true).length;
        for (int i = 0; i < length; ++i) {
            if (i > 0) text += ' ';
            text::AppendHex(text, bytes[i], 2);
        }
        Pad(text, start + kBytesField);
        text += listing::InstructionText(names, bytes, regs.pc);
    }
    Pad(text, start + kBytesField + kInstructionField);
    PutRegister(text, "A", regs.a);
    text += ' ';
    PutRegister(text, "X", regs.x);
    text += ' ';
    PutRegister(text, "Y", regs.y);
    text += ' ';
    PutRegister(text, "SP", regs.s);
    text += ' ';
    PutRegister(text, "P", regs.p | emulation::kBreak | emulation::kUnused);
    return text;
}

void TraceLog::Before(void* context, const emulation::C64Cpu& cpu) {
    auto& log = *static_cast<TraceLog*>(context);
    if (log.failed_) return;
    log.buffer_ += Line(*log.machine_, cpu.regs, log.names_);
    log.buffer_ += '\n';
    if (log.buffer_.size() >= kBlock) {
        log.failed_ = !log.write_(log.buffer_);
        log.buffer_.clear();
    }
}

bool TraceLog::Finish() {
    if (!failed_ && !buffer_.empty()) failed_ = !write_(buffer_);
    buffer_.clear();
    return !failed_;
}

}  // namespace korpel::debugging
