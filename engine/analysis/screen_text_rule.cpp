#include "analysis/screen_text_rule.h"

#include <algorithm>

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

// Screen memory as the KERNAL sets it up: on the C64 1000 bytes from $0400
// (C64 Programmer's Reference Guide, "Screen memory map"); the machine's
// table says where and how large elsewhere.
bool OnScreen(const CodeMap& map, int address) {
    const machines::Machine& machine = map.Machine();
    const int start = machine.StartFor(map.LoadAddress()).screen;
    return machine.columns != 0 && address >= start && address < start + machine.columns * machine.rows;
}

constexpr int kWindow = 4;  // instructions from the load to the store

bool IsLetter(std::uint8_t c) { return (c >= 0x01 && c <= 0x1A) || (c >= 0x41 && c <= 0x5A); }
bool IsCharacter(std::uint8_t c) { return (c >= 0x01 && c <= 0x3F) || IsLetter(c); }

// Whether the indexed load at `load` has its byte stored into the screen
// with the same index a few instructions on, A untouched but for
// arithmetic on it (ORA #$80 reverses it) and no flow but branches.
bool StoredToScreen(const CodeMap& map, std::int64_t load) {
    const cpu::AddressingMode mode = static_cast<cpu::AddressingMode>(map.InfoAt(load).mode);
    std::int64_t at = load + map.InfoAt(load).length;
    for (int i = 0; i < kWindow && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.op == cpu::Op::STA && info.mode == mode) {
            const int to = map.OperandAddress(at);
            return OnScreen(map, to);
        }
        if (info.flow != cpu::Flow::Next && info.flow != cpu::Flow::Branch) return false;
        if (info.op == cpu::Op::LDA || info.op == cpu::Op::PLA || info.op == cpu::Op::TXA || info.op == cpu::Op::TYA) return false;
        if (MayWrite(info, mode == cpu::AbsoluteX ? 'X' : 'Y')) return false;
        at += info.length;
    }
    return false;
}

// The run of characters at `from` that reads as text, length 0 if none.
// Its letters must include kFewestLetters of $01-$1A, which PETSCII has as
// control codes: a run of $41-$5A letters alone is left to the PETSCII
// reading (text an assembler wrote as PETSCII, copied unconverted). One
// found behind another needs a blank too: a table of small numbers after a
// message reads as letters all through.
std::int64_t TextAt(const CodeMap& map, std::int64_t from, bool following) {
    std::int64_t end = from;
    int screenLetters = 0, wordy = 0, blanks = 0;
    while (end < map.Size() && map.RoleAt(end) == Role::Unknown && IsCharacter(map.Byte(end))) {
        const std::uint8_t c = map.Byte(end);
        screenLetters += c <= 0x1A ? 1 : 0;  // a character from $01
        blanks += c == 0x20 ? 1 : 0;
        wordy += IsLetter(c) || c == 0x20 ? 1 : 0;
        ++end;
    }
    const std::int64_t length = end - from;
    const bool text = length >= kShortestText && screenLetters >= kFewestLetters && 2 * wordy >= length &&
                      (!following || blanks > 0);
    return text ? length : 0;
}

}  // namespace

std::vector<TextRun> ScreenTextRuns(const CodeMap& map) {
    std::vector<std::int64_t> starts;
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.op != cpu::Op::LDA || (info.mode != cpu::AbsoluteX && info.mode != cpu::AbsoluteY)) continue;
        const std::int64_t table = map.OffsetOf(map.OperandAddress(o));
        if (table >= 0 && StoredToScreen(map, o)) starts.push_back(table);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::vector<TextRun> runs;
    for (std::int64_t at : starts) {
        if (!runs.empty() && at < runs.back().offset + runs.back().length) continue;  // inside one found
        std::int64_t length = TextAt(map, at, false);
        if (length == 0) continue;
        runs.push_back({at, length});
        // More messages, each behind one terminator like the first's.
        const std::int64_t terminator = at + length;
        if (terminator >= map.Size() || map.RoleAt(terminator) != Role::Unknown) continue;
        const std::uint8_t end = map.Byte(terminator);
        for (at = terminator + 1; (length = TextAt(map, at, true)) > 0; at += length + 1) {
            runs.push_back({at, length});
            if (at + length >= map.Size() || map.RoleAt(at + length) != Role::Unknown || map.Byte(at + length) != end)
                break;
        }
    }
    return runs;
}

}  // namespace korpel::analysis
