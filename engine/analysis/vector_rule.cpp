#include <span>

#include "analysis/entry_rules.h"
#include "analysis/paired_store.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

// The low bytes of the vectors that hold where the machine goes on an
// interrupt: the machine's own in RAM (the C64's CINV, CBINV, NMINV), then
// the 6502's NMI, RESET, IRQ in ROM space.
constexpr int kHardwareVectors[] = {0xFFFA, 0xFFFC, 0xFFFE};

// The vector whose byte `address` is, with `high` telling which byte.
int VectorOf(const machines::Machine& machine, int address, bool& high) {
    int vectors[6] = {};
    int n = 0;
    for (const int v : machine.interruptVectors)
        if (v != 0) vectors[n++] = v;
    for (const int v : kHardwareVectors) vectors[n++] = v;
    for (const int v : std::span(vectors, static_cast<std::size_t>(n))) {
        if (address == v || address == v + 1) {
            high = address == v + 1;
            return v;
        }
    }
    return -1;
}

constexpr int kWindow = 8;  // instructions either side of the high byte's store

// The body byte a store writes when its register was just loaded from the
// program's own bytes (LDA word+1 before STA vector+1) and nothing stores
// there: its offset, or -1.
std::int64_t LoadedFromBody(const CodeMap& map, std::int64_t store) {
    const std::int64_t load = PreviousInstruction(map, store);
    if (load < 0) return -1;
    const cpu::OpcodeInfo& info = map.InfoAt(load);
    const char reg = StoredRegister(map.InfoAt(store));
    const bool loads = (reg == 'A' && info.op == cpu::Op::LDA) || (reg == 'X' && info.op == cpu::Op::LDX) || (reg == 'Y' && info.op == cpu::Op::LDY);
    if (!loads || info.mode != cpu::Absolute) return -1;
    const std::int64_t from = map.OffsetOf(map.OperandAddress(load));
    return from >= 0 && !map.IsWritten(from) ? from : -1;
}

// The store into `address` of a byte loaded from the body, near `store`.
std::int64_t NearbyBodyStore(const CodeMap& map, std::int64_t store, int address) {
    std::int64_t before = store, after = store + map.InfoAt(store).length;
    for (int i = 0; i < kWindow; ++i) {
        for (std::int64_t* at : {&before, &after}) {
            if (*at < 0 || *at >= map.Size() || map.RoleAt(*at) != Role::Opcode) {
                *at = -1;
                continue;
            }
            const std::int64_t here = *at;
            *at = at == &before ? PreviousInstruction(map, here) : here + map.InfoAt(here).length;
            const cpu::OpcodeInfo& info = map.InfoAt(here);
            if (here != store && StoredRegister(info) != 0 && info.mode == cpu::Absolute && map.OperandAddress(here) == address)
                return LoadedFromBody(map, here);
        }
        if (before >= 0 && map.RoleAt(before) != Role::Opcode) before = -1;
    }
    return -1;
}

}  // namespace

std::vector<FoundEntry> VectorEntries(const CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t store : fresh) {
        const cpu::OpcodeInfo& info = map.InfoAt(store);
        const char reg = StoredRegister(info);
        if (reg == 0 || info.mode != cpu::Absolute) continue;
        bool high = false;
        const int vector = VectorOf(map.Machine(), map.OperandAddress(store), high);
        if (vector < 0 || !high) continue;
        const StoredImmediate hi = ImmediateStored(map, store);
        if (hi.value < 0) {
            // The address kept in the program as a word: LDA word STA vector,
            // LDA word+1 STA vector+1.
            const std::int64_t high = LoadedFromBody(map, store);
            const std::int64_t low = high > 0 ? NearbyBodyStore(map, store, vector) : -1;
            if (low < 0 || low + 1 != high) continue;
            const std::int64_t entry = map.OffsetOf(map.Byte(low) | map.Byte(high) << 8);
            if (DecodesAsCode(map, entry)) {
                FoundEntry found{entry, -1, -1, 0, low, high};
                found.vector = vector;
                entries.push_back(found);
            }
            continue;
        }
        const StoredImmediate lo = NearbyStoredImmediate(map, store, vector);
        if (lo.value < 0) continue;
        const std::int64_t entry = map.OffsetOf(lo.value | hi.value << 8);
        if (DecodesAsCode(map, entry)) {
            FoundEntry found{entry, lo.load, hi.load, 0};
            found.vector = vector;
            entries.push_back(found);
        }
    }
    return entries;
}

}  // namespace korpel::analysis
