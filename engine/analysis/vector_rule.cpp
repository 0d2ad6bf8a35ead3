#include <span>

#include "analysis/entry_rules.h"
#include "analysis/paired_store.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"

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

}  // namespace

std::vector<FoundEntry> VectorEntries(const CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t store : fresh) {
        const OpcodeInfo& info = map.InfoAt(store);
        const char reg = StoredRegister(info);
        if (reg == 0 || info.mode != Absolute) continue;
        bool high = false;
        const int vector = VectorOf(map.Machine(), map.OperandAddress(store), high);
        if (vector < 0 || !high) continue;
        const StoredImmediate hi = ImmediateStored(map, store);
        if (hi.value < 0) continue;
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
