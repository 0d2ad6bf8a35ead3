#include "emulation/run_report.h"

#include <cstdio>

#include "c64/basic_program.h"
#include "c64/basic_tokens.h"
#include "emulation/basic_routines.h"
#include "emulation/screen_editor.h"
#include "text/address_text.h"

namespace korpel::emulation {

std::optional<std::uint16_t> ProgramEntry(std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                                          std::string& why) {
    if (body.empty()) {
        why = "the program is empty";
        return std::nullopt;
    }
    // A memory image starts where a 6502 starts after reset: at its own
    // RESET vector.
    if (C64Machine::IsMemoryImage(loadAddress, body.size()))
        return static_cast<std::uint16_t>(body[0xFFFC] | body[0xFFFD] << 8);
    const c64::BasicProgram basic = c64::ParseBasicProgram(body, loadAddress);
    if (basic.sys) return basic.sys;
    if (!basic.lines.empty()) {
        why = basic.noEntry.empty() ? "the BASIC program has no SYS line to start from; give --entry"
                                    : "no SYS to start from: " + basic.noEntry + "; give --entry";
        return std::nullopt;
    }
    return loadAddress;
}

std::string GroupedNumber(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

namespace {

// 10000 ms -> "10", 20 ms -> "0.02".
std::string SecondsText(std::chrono::milliseconds time) {
    const long long ms = time.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", ms % 1000);
        text += fraction;
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

std::string Hex2(unsigned v) { return text::FormatByte(v); }

}  // namespace

std::string StopReasonText(const StopInfo& stop, const MachineSetup& setup) {
    switch (stop.kind) {
        case StopKind::SelfJump: return "the instruction jumps to itself";
        case StopKind::Jam: return "the instruction is JAM (" + Hex2(stop.opcode) + ")";
        case StopKind::Cycles: return "the cycle budget of " + GroupedNumber(setup.cycleBudget) + " cycles ran out";
        case StopKind::WallTime: return "the time limit of " + SecondsText(setup.wallTime) + " seconds ran out";
        case StopKind::StopAddress: return "the stop address was reached";
        case StopKind::RomRoutine:
        case StopKind::BasicRun: return "the program called " + stop.routine;
        case StopKind::UnmodelledRom:
            return "the program called ROM at " + text::FormatAddress(stop.pc) +
                   (stop.routine.empty() ? std::string() : " (" + stop.routine + ")");
        case StopKind::Waits:
        case StopKind::DriveCode: return stop.routine;
        case StopKind::Returned: return "the program returned to BASIC";
        case StopKind::Observer: return "the program jumped into the code it unpacked";
        case StopKind::Watch: return "wrote " + Hex2(stop.value) + " to " + text::FormatAddress(stop.address);
        case StopKind::SteppedOut: return "the routine returned";
        case StopKind::None: break;
    }
    return "the run ended";
}

std::string RegisterText(const CpuRegisters& regs) {
    const std::uint8_t p = regs.p | kBreak | kUnused;
    std::string flags;
    const char* letters = "NV-BDIZC";
    for (int bit = 7; bit >= 0; --bit) {
        const char letter = letters[7 - bit];
        if (letter == '-')
            flags += '-';
        else
            flags += (p >> bit) & 1 ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    return "A=" + Hex2(regs.a) + " X=" + Hex2(regs.x) + " Y=" + Hex2(regs.y) + " SP=" + Hex2(regs.s) + " P=" + Hex2(p) +
           " (" + flags + ")";
}

std::string PrintedText(const std::string& petscii) {
    std::string text;
    for (const char c : petscii) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0x0D)
            text += '\n';
        else
            text += c64::ReadablePetscii(byte);
    }
    return text;
}

std::string RunReport(const C64Machine& machine, const StopInfo& stop, const MachineSetup& setup, bool wholeScreen) {
    std::string text = "stopped at " + text::FormatAddress(stop.pc) + " after " + std::to_string(machine.Cycles()) +
                       " cycles: " + StopReasonText(stop, setup) + "\n";
    text += "registers: " + RegisterText(machine.Cpu().regs) + "\n";
    text += "printed:\n";
    const std::string printed = PrintedText(machine.Printed());
    text += printed;
    if (!printed.empty() && printed.back() != '\n') text += '\n';
    if (machine.PrintedCut())
        text += "(the output past " + GroupedNumber(C64Machine::kPrintedLimit) + " bytes is left out)\n";
    if (!machine.MemoryImage() && !wholeScreen) {
        // What the screen shows, down to its last line with anything on it.
        std::string screen = ScreenText(machine);
        while (screen.size() >= 2 && screen[screen.size() - 2] == '\n') screen.pop_back();
        if (screen != "\n") text += "screen:\n" + screen;
    }
    for (const LoadedFile& file : machine.Loaded()) {
        std::string name;
        for (const std::uint8_t c : file.name) name += c64::ReadablePetscii(c);
        text += "loaded: \"" + name + "\" " + text::FormatAddress(file.first) + "-" +
                text::FormatAddress(static_cast<unsigned>(file.end > file.first ? file.end - 1 : file.first)) + "\n";
    }
    if (wholeScreen) text += "screen:\n" + ScreenText(machine);
    return text;
}

void StartProgram(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                  std::uint16_t entry, const RunInputs* inputs) {
    machine.Reset();
    if (inputs) GiveInputs(machine, *inputs);
    machine.Load(loadAddress, body);
    basic::SetTextPointerAtSys(machine);
    machine.Start(entry);
}

StopInfo RunProgram(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                    std::uint16_t entry, const MachineSetup& setup, const RunInputs* inputs) {
    StartProgram(machine, loadAddress, body, entry, inputs);
    return machine.Continue(setup);
}

}  // namespace korpel::emulation
