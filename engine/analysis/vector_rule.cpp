#include "analysis/entry_rules.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"

namespace korpel::analysis {

namespace {

// The low bytes of the vectors that hold where the machine goes on an
// interrupt: CINV, CBINV, NMINV in RAM, then NMI, RESET, IRQ in ROM space.
constexpr int kVectors[] = {0x0314, 0x0316, 0x0318, 0xFFFA, 0xFFFC, 0xFFFE};

// The vector whose byte `address` is, with `high` telling which byte.
int VectorOf(int address, bool& high) {
    for (int v : kVectors) {
        if (address == v || address == v + 1) {
            high = address == v + 1;
            return v;
        }
    }
    return -1;
}

constexpr int kWindow = 8;  // instructions either side

}  // namespace

std::vector<FoundEntry> VectorEntries(const CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t store : fresh) {
        const OpcodeInfo& info = map.InfoAt(store);
        const char reg = StoredRegister(info);
        if (reg == 0 || info.mode != Absolute) continue;
        bool high = false;
        const int vector = VectorOf(map.OperandAddress(store), high);
        if (vector < 0 || !high) continue;
        std::int64_t hiLoad = -1, loLoad = -1;
        const int hi = ImmediateInRegister(map, store, reg, &hiLoad);
        if (hi < 0) continue;
        // The low byte's store, among the instructions just before.
        int lo = -1;
        std::int64_t at = store;
        for (int i = 0; i < kWindow && lo < 0; ++i) {
            at = PreviousInstruction(map, at);
            if (at < 0) break;
            const OpcodeInfo& before = map.InfoAt(at);
            const char r = StoredRegister(before);
            if (r != 0 && before.mode == Absolute && map.OperandAddress(at) == vector)
                lo = ImmediateInRegister(map, at, r, &loLoad);
        }
        // Or just after.
        at = store + info.length;
        for (int i = 0; i < kWindow && lo < 0 && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
            const OpcodeInfo& after = map.InfoAt(at);
            const char r = StoredRegister(after);
            if (r != 0 && after.mode == Absolute && map.OperandAddress(at) == vector)
                lo = ImmediateInRegister(map, at, r, &loLoad);
            at += after.length;
        }
        if (lo < 0) continue;
        const std::int64_t entry = map.OffsetOf(lo | hi << 8);
        if (DecodesAsCode(map, entry)) {
            FoundEntry found{entry, loLoad, hiLoad, 0};
            found.vector = vector;
            entries.push_back(found);
        }
    }
    return entries;
}

}  // namespace korpel::analysis
