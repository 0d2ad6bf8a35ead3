#include "analysis/paired_store.h"

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kWindow = 8;  // instructions either side

// The immediate a plain store at `at` writes into `address`, if it does.
StoredImmediate StoreInto(const CodeMap& map, std::int64_t at, int address) {
    const cpu::OpcodeInfo& info = map.InfoAt(at);
    if (StoredRegister(info) == 0 || (info.mode != cpu::Absolute && info.mode != cpu::ZeroPage)) return {};
    if (map.OperandAddress(at) != address) return {};
    return ImmediateStored(map, at);
}

}  // namespace

StoredImmediate ImmediateStored(const CodeMap& map, std::int64_t store) {
    const char reg = StoredRegister(map.InfoAt(store));
    if (reg == 0) return {};
    StoredImmediate stored;
    stored.value = ImmediateInRegister(map, store, reg, &stored.load);
    stored.store = store;
    return stored;
}

StoredImmediate NearbyStoredImmediate(const CodeMap& map, std::int64_t store, int address) {
    // The nearest such store, just before or just after, one instruction
    // further each step: a pointer set twice in a row pairs each half with
    // its own partner.
    std::int64_t before = store;
    std::int64_t after = store + map.InfoAt(store).length;
    for (int i = 0; i < kWindow && (before >= 0 || after >= 0); ++i) {
        if (before >= 0) before = PreviousInstruction(map, before);
        if (before >= 0)
            if (const StoredImmediate found = StoreInto(map, before, address); found.value >= 0) return found;
        if (after >= 0 && (after >= map.Size() || map.RoleAt(after) != Role::Opcode)) after = -1;
        if (after >= 0) {
            if (const StoredImmediate found = StoreInto(map, after, address); found.value >= 0) return found;
            after += map.InfoAt(after).length;
        }
    }
    return {};
}

}  // namespace korpel::analysis
