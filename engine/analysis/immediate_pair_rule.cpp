#include "analysis/entry_rules.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kWindow = 6;  // instructions after the first load

// Which register holds the low byte when two registers carry an address:
// A before X before Y, as cc65 (A/X) and the KERNAL (X/Y) pass them.
int Rank(char reg) { return reg == 'A' ? 0 : reg == 'X' ? 1 : 2; }

}  // namespace

std::vector<FoundEntry> ImmediatePairEntries(CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    auto consider = [&](int lo, int hi, std::int64_t loLoad, std::int64_t hiLoad, bool pointer) {
        const std::int64_t entry = map.OffsetOf(lo | hi << 8);
        if (entry >= 0) map.MarkNamed(entry);
        // A pointer set to an address whose first byte the program stores
        // into points at a variable, not a routine.
        const bool variable = pointer && entry >= 0 && map.RoleAt(entry) == Role::Unknown && map.IsWritten(entry);
        if (variable) map.MarkNoGuess(entry);
        if (!variable && TracedOrPlausible(map, entry)) entries.push_back({entry, loLoad, hiLoad, 0});
    };
    for (const std::int64_t first : fresh) {
        const char reg = LoadedRegister(map.InfoAt(first));
        if (reg == 0) continue;
        const int value = map.ImmediateAt(first);
        // The first value stored, and where; and what the registers hold
        // along the way, as the path goes (it may follow a JMP).
        int storedAt = -1;
        int held[3] = {-1, -1, -1};
        std::int64_t heldAt[3] = {-1, -1, -1};
        auto slot = [](char r) { return r == 'A' ? 0 : r == 'X' ? 1 : 2; };
        std::int64_t at = first + 2;
        for (int i = 0; i < kWindow && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
            const cpu::OpcodeInfo& info = map.InfoAt(at);
            if (info.flow == cpu::Flow::Jump && info.mode == cpu::Absolute) {
                // The other half may be stored where the jump goes.
                const std::int64_t to = map.OffsetOf(map.OperandAddress(at));
                if (to < 0 || map.RoleAt(to) != Role::Opcode) break;
                at = to;
                continue;
            }
            if (info.flow == cpu::Flow::Branch || info.flow == cpu::Flow::Jump || info.flow == cpu::Flow::Call || info.op == cpu::Op::RTS) break;
            const char stored = StoredRegister(info);
            if (stored == reg && storedAt < 0 && (info.mode == cpu::Absolute || info.mode == cpu::ZeroPage)) {
                storedAt = map.OperandAddress(at);
            } else if (stored != 0 && storedAt >= 0 && (info.mode == cpu::Absolute || info.mode == cpu::ZeroPage)) {
                // The other byte of a pointer stored next to the first.
                std::int64_t otherLoad = heldAt[slot(stored)];
                int other = held[slot(stored)];
                if (other < 0) other = ImmediateInRegister(map, at, stored, &otherLoad);
                const int address = map.OperandAddress(at);
                if (other >= 0 && address == storedAt + 1) consider(value, other, first, otherLoad, true);
                if (other >= 0 && address == storedAt - 1) consider(other, value, otherLoad, first, true);
            }
            const char loaded = LoadedRegister(info);
            if (loaded != 0 && loaded != reg && storedAt < 0) {
                const int other = map.ImmediateAt(at);
                // The two registers stored next to each other after: a pointer.
                int where[3] = {-1, -1, -1};
                std::int64_t next = at + info.length;
                for (int k = 0; k < 4 && next < map.Size() && map.RoleAt(next) == Role::Opcode; ++k) {
                    const cpu::OpcodeInfo& store = map.InfoAt(next);
                    const char r = StoredRegister(store);
                    if (r != 0 && (store.mode == cpu::Absolute || store.mode == cpu::ZeroPage)) where[slot(r)] = map.OperandAddress(next);
                    else if (store.flow != cpu::Flow::Next) break;
                    next += store.length;
                }
                const int a = where[slot(reg)], b = where[slot(loaded)];
                const bool pointer = a >= 0 && b >= 0 && (a - b == 1 || b - a == 1);
                if (Rank(reg) < Rank(loaded))
                    consider(value, other, first, at, pointer);
                else
                    consider(other, value, at, first, pointer);
                break;
            }
            if (loaded == reg && storedAt < 0) break;  // overwritten unused
            if (loaded != 0) {
                held[slot(loaded)] = map.ImmediateAt(at);
                heldAt[slot(loaded)] = at;
            } else {
                for (char r : {'A', 'X', 'Y'})
                    if (MayWrite(info, r)) held[slot(r)] = -1;
            }
            at += info.length;
        }
    }
    return entries;
}

}  // namespace korpel::analysis
