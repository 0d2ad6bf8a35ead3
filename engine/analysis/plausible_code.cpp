#include "analysis/plausible_code.h"

#include <algorithm>

#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kLongestRun = 128;  // instructions


// Whether an assembler would have written this instruction in zero-page
// form: its operand is below $0100 and the same instruction exists with the
// zero-page mode (whose opcode differs in bit 3 on the NMOS 6502).
bool WouldBeZeroPage(const CodeMap& map, std::int64_t at, const cpu::OpcodeInfo& info) {
    cpu::AddressingMode zeroPage;
    switch (info.mode) {
        case cpu::Absolute: zeroPage = cpu::ZeroPage; break;
        case cpu::AbsoluteX: zeroPage = cpu::ZeroPageX; break;
        case cpu::AbsoluteY: zeroPage = cpu::ZeroPageY; break;
        default: return false;
    }
    if (map.OperandAddress(at) >= 0x100) return false;
    const cpu::OpcodeInfo& shorter = cpu::DecodeOpcode(map.Byte(at) ^ 0x08, false);
    return shorter.IsInstruction() && shorter.mode == zeroPage && shorter.op == info.op;
}

// Where code found by a rule may jump or call: into the body, or into the
// machine's ROMs (on the C64 BASIC's and the KERNAL's).
bool PlausibleDestination(const CodeMap& map, int address) {
    if (map.OffsetOf(address) >= 0) return true;
    for (const machines::MemoryRange& rom : map.Machine().roms)
        if (rom.Holds(address)) return true;
    return false;
}

// Whether the first few instructions at a destination outside the run
// decode, without BRK, into bytes nothing has taken yet.
bool DecodesCleanly(const CodeMap& map, std::int64_t at) {
    constexpr int kLook = 4;
    for (int i = 0; i < kLook; ++i) {
        if (!map.Fits(at)) return false;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.flow == cpu::Flow::Interrupt || info.flow == cpu::Flow::Stop || !info.documented) return false;
        for (int k = 0; k < info.length; ++k)
            if (map.RoleAt(at + k) != Role::Unknown || map.ForceAt(at + k) == Force::Data)
                return k == 0 && map.RoleAt(at) == Role::Opcode;
        if (info.flow == cpu::Flow::Return || info.flow == cpu::Flow::Jump) return true;
        at += info.length;
    }
    return true;
}

bool PlausibleRun(const CodeMap& map, std::int64_t offset, int depth);

// A destination that is neither traced nor part of the run must be a
// plausible run itself, one level deep; below that, decoding cleanly is enough.
bool PlausibleDestinationRun(const CodeMap& map, std::int64_t at, int depth) {
    return depth == 0 ? PlausibleRun(map, at, 1) : DecodesCleanly(map, at);
}

bool PlausibleRun(const CodeMap& map, std::int64_t offset, int depth) {
    // Destinations not yet known as code must be instructions of the run.
    std::int64_t starts[kLongestRun];
    std::int64_t open[kLongestRun];
    int count = 0, opens = 0;
    auto closes = [&] {
        for (int k = 0; k < opens; ++k)
            if (std::find(starts, starts + count, open[k]) == starts + count && !PlausibleDestinationRun(map, open[k], depth))
                return false;
        return true;
    };
    std::int64_t at = offset;
    for (int i = 0; i < kLongestRun; ++i) {
        if (at < 0 || at >= map.Size()) return false;
        if (map.RoleAt(at) == Role::Opcode) return i > 0 && closes();
        starts[count++] = at;
        if (!map.Fits(at)) return false;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        for (int k = 0; k < info.length; ++k)
            if (map.RoleAt(at + k) != Role::Unknown || map.ForceAt(at + k) == Force::Data)
                return false;
        // Undocumented opcodes are code only where certain flow reaches them.
        if (info.flow == cpu::Flow::Interrupt || info.flow == cpu::Flow::Stop || !info.documented) return false;
        const int address = map.OperandAddress(at);
        if (WouldBeZeroPage(map, at, info)) return false;
        if (info.HasTarget()) {
            if (!PlausibleDestination(map, address)) return false;
            const std::int64_t to = map.OffsetOf(address);
            if (to >= 0 && map.RoleAt(to) != Role::Opcode) {
                if (map.RoleAt(to) != Role::Unknown) return false;
                open[opens++] = to;
            }
        }
        // A lone RTS or RTI byte is too common in data to count.
        if (info.flow == cpu::Flow::Return) return i > 0 && closes();
        if (info.flow == cpu::Flow::Jump) return closes();
        at += info.length;
    }
    // A destination that decodes cleanly this far is a long routine; the
    // run itself must end within the limit.
    return depth > 0 && closes();
}

}  // namespace

bool DecodesAsCode(const CodeMap& map, std::int64_t offset) {
    if (offset < 0 || offset >= map.Size()) return false;
    if (map.RoleAt(offset) == Role::Opcode) return true;
    return map.RoleAt(offset) == Role::Unknown && !map.IsRead(offset) && DecodesCleanly(map, offset);
}

bool PlausibleCode(const CodeMap& map, std::int64_t offset) {
    return offset >= 0 && offset < map.Size() && !map.IsRead(offset) && PlausibleRun(map, offset, 0);
}

}  // namespace korpel::analysis
