#include "analysis/entry_rules.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kWindow = 4;         // instructions from one byte's load to the other's
constexpr int kLongestTable = 256;  // an index register reaches no further


// The table an indexed LDA reads ("LDA table,X"), -1 for any other instruction.
int IndexedLoad(const CodeMap& map, std::int64_t at, AddressingMode& mode) {
    const OpcodeInfo& info = map.InfoAt(at);
    if (info.op != Op::LDA || (info.mode != AbsoluteX && info.mode != AbsoluteY)) return -1;
    mode = info.mode;
    return map.OperandAddress(at);
}

// Where the value the instruction at `at` uses came from: the indexed load
// just before it, or -1.
int TableBefore(const CodeMap& map, std::int64_t at, AddressingMode& mode) {
    const std::int64_t load = PreviousInstruction(map, at);
    return load < 0 ? -1 : IndexedLoad(map, load, mode);
}

// The routines a pair of tables holds, low bytes in one and high bytes in
// the other, entry by entry while each points at code.
void CollectTable(const CodeMap& map, int low, int high, int delta, std::vector<FoundEntry>& entries,
                  std::vector<TableSlot>* slots) {
    for (int i = 0; i < kLongestTable; ++i) {
        const std::int64_t lo = map.OffsetOf(low + i), hi = map.OffsetOf(high + i);
        if (lo < 0 || hi < 0 || map.RoleAt(lo) != Role::Unknown || map.RoleAt(hi) != Role::Unknown) return;
        const std::int64_t entry = map.OffsetOf(((map.Byte(lo) | map.Byte(hi) << 8) - delta) & 0xFFFF);
        if (entry < 0) return;
        if (map.RoleAt(entry) == Role::Opcode) {
            if (slots) {
                const auto address = static_cast<std::uint16_t>(map.AddressOf(entry));
                slots->push_back({lo, 1, address});
                slots->push_back({hi, 1, address});
            }
            continue;
        }
        if (map.RoleAt(entry) != Role::Unknown || !PlausibleCode(map, entry)) return;
        entries.push_back({entry, -1, -1, delta});
    }
}

}  // namespace

std::vector<FoundEntry> SplitTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                          std::vector<TableSlot>* slots) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t first : fresh) {
        const OpcodeInfo& info = map.InfoAt(first);
        const bool push = info.op == Op::PHA;
        if (!push && !(info.op == Op::STA && (info.mode == ZeroPage || info.mode == Absolute))) continue;
        AddressingMode mode;
        const int table = TableBefore(map, first, mode);
        if (table < 0) continue;
        std::int64_t at = first + info.length;
        for (int i = 0; i < kWindow && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
            const OpcodeInfo& next = map.InfoAt(at);
            AddressingMode otherMode;
            if (push && next.op == Op::PHA) {
                // Pushed high byte first: the RTS goes to the value plus one.
                const int low = TableBefore(map, at, otherMode);
                if (low >= 0 && otherMode == mode) CollectTable(map, low, table, -1, entries, slots);
                break;
            }
            if (!push && next.op == Op::STA && (next.mode == ZeroPage || next.mode == Absolute)) {
                const int other = TableBefore(map, at, otherMode);
                const int pointer = map.OperandAddress(first), otherPointer = map.OperandAddress(at);
                if (other >= 0 && otherMode == mode && otherPointer == pointer + 1)
                    CollectTable(map, table, other, 0, entries, slots);
                if (other >= 0 && otherMode == mode && otherPointer == pointer - 1)
                    CollectTable(map, other, table, 0, entries, slots);
                break;
            }
            at += next.length;
        }
    }
    return entries;
}

}  // namespace korpel::analysis
