#include <algorithm>

#include "analysis/entry_rules.h"
#include "analysis/table_dispatch.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kWindow = 4;  // instructions from one byte's load to the other's

// Where the value the instruction at `at` uses came from: the indexed load
// just before it, or -1.
int TableBefore(const CodeMap& map, std::int64_t at, cpu::AddressingMode& mode, std::int64_t* loadAt = nullptr) {
    const std::int64_t load = PreviousInstruction(map, at);
    if (loadAt) *loadAt = load;
    return load < 0 ? -1 : IndexedLoad(map, load, mode);
}

// The routines a table holds: low bytes at `low`, high bytes at `high`, one
// entry each `stride` bytes (2 when the bytes stand in pairs, high after
// low), from the first index the code lets through while each entry points
// at code. The table ends where another label starts inside it.
void CollectTable(const CodeMap& map, int low, int high, int delta, IndexRange range, bool dispatch,
                  std::vector<FoundEntry>& entries, std::vector<TableSlot>* slots) {
    const int stride = high == low + 1 ? 2 : 1;
    const int end = stride == 2 ? std::min(range.end, kLongestTable / 2) : range.end;
    for (int i = range.first; i < end; ++i) {
        const std::int64_t lo = map.OffsetOf(low + i * stride), hi = map.OffsetOf(high + i * stride);
        if (lo < 0 || hi < 0 || map.RoleAt(lo) != Role::Unknown || map.RoleAt(hi) != Role::Unknown) return;
        if (i > range.first && (map.IsNamed(lo) || map.IsNamed(hi))) return;
        const std::int64_t entry = map.OffsetOf(((map.Byte(lo) | map.Byte(hi) << 8) - delta) & 0xFFFF);
        if (entry < 0) return;
        if (dispatch ? !DecodesAsCode(map, entry) : !TracedOrPlausible(map, entry)) return;
        if (slots && map.RoleAt(entry) == Role::Opcode) {
            const auto address = static_cast<std::uint16_t>(map.AddressOf(entry));
            if (stride == 2) {
                slots->push_back({lo, 2, address});
            } else {
                slots->push_back({lo, 1, address});
                slots->push_back({hi, 1, address});
            }
        }
        // Split tables' bytes are written as the label's bytes; a table of
        // pairs is left to the words it holds.
        FoundEntry found{entry, -1, -1, delta};
        if (stride == 1) {
            found.lowByte = lo;
            found.highByte = hi;
        }
        entries.push_back(found);
    }
}

}  // namespace

std::vector<FoundEntry> SplitTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                          std::vector<TableSlot>* slots) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t first : fresh) {
        const cpu::OpcodeInfo& info = map.InfoAt(first);
        const bool push = info.op == cpu::Op::PHA;
        if (!push && !(info.op == cpu::Op::STA && (info.mode == cpu::ZeroPage || info.mode == cpu::Absolute))) continue;
        cpu::AddressingMode mode;
        std::int64_t firstLoad = -1;
        const int table = TableBefore(map, first, mode, &firstLoad);
        if (table < 0) continue;
        const IndexRange range = GuardedIndices(map, firstLoad, mode);
        std::int64_t at = first + info.length;
        for (int i = 0; i < kWindow && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
            const cpu::OpcodeInfo& next = map.InfoAt(at);
            cpu::AddressingMode otherMode = cpu::Implied;
            if (push && next.op == cpu::Op::PHA) {
                // Pushed high byte first: the RTS goes to the value plus one.
                const int low = TableBefore(map, at, otherMode);
                if (low >= 0 && otherMode == mode) CollectTable(map, low, table, -1, range, true, entries, slots);
                break;
            }
            if (!push && next.op == cpu::Op::STA && (next.mode == cpu::ZeroPage || next.mode == cpu::Absolute)) {
                const int other = TableBefore(map, at, otherMode);
                const int pointer = map.OperandAddress(first), otherPointer = map.OperandAddress(at);
                // A pointer the program jumps through holds code; any other
                // may be text or data, so its entries must read as routines.
                const int low = std::min(pointer, otherPointer);
                if (other >= 0 && otherMode == mode && otherPointer == pointer + 1)
                    CollectTable(map, table, other, 0, range, JumpsThrough(map, low), entries, slots);
                if (other >= 0 && otherMode == mode && otherPointer == pointer - 1)
                    CollectTable(map, other, table, 0, range, JumpsThrough(map, low), entries, slots);
                break;
            }
            at += next.length;
        }
    }
    return entries;
}

std::vector<FoundEntry> MarkedSplitEntries(const CodeMap& map, std::span<const Mark> marks, std::vector<TableSlot>* slots) {
    std::vector<FoundEntry> entries;
    for (const Mark& mark : marks) {
        if (FactsOf(mark.kind).meaning != MarkMeaning::Split) continue;
        const SplitHalves halves = HalvesOf(mark);
        const int length = std::min(halves.low.last - halves.low.first, halves.high.last - halves.high.first) + 1;
        for (int i = 0; i < length; ++i) {
            const std::int64_t lo = map.OffsetOf(halves.low.first + i), hi = map.OffsetOf(halves.high.first + i);
            if (lo < 0 || hi < 0) continue;
            const std::int64_t entry = map.OffsetOf(((map.Byte(lo) | map.Byte(hi) << 8) + halves.plus) & 0xFFFF);
            if (entry < 0) continue;
            if (slots) {
                if (map.RoleAt(entry) != Role::Opcode) continue;
                const auto address = static_cast<std::uint16_t>(map.AddressOf(entry));
                slots->push_back({lo, 1, address});
                slots->push_back({hi, 1, address});
            }
            entries.push_back({entry, -1, -1, -halves.plus, lo, hi});
        }
    }
    return entries;
}

}  // namespace korpel::analysis
