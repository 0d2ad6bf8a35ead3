#include "analysis/address_table_rule.h"

#include <algorithm>

#include "analysis/plausible_code.h"

namespace korpel::analysis {

namespace {

constexpr int kShortestTable = 2;  // addresses

// Whether the word at `at` points at code: traced, or plausible where nothing
// is decided yet. Gives the entry to add, or -1 when it is already code.
// Nothing changes during one scan, so each destination is judged once.
bool PointsAtCode(const CodeMap& map, std::int64_t at, std::int64_t& entry, std::vector<std::int8_t>& judged) {
    entry = -1;
    if (at + 2 > map.Size() || map.RoleAt(at) != Role::Unknown || map.RoleAt(at + 1) != Role::Unknown) return false;
    const std::int64_t to = map.OffsetOf(map.Byte(at) | map.Byte(at + 1) << 8);
    if (to < 0 || to == at || to == at + 1) return false;
    if (map.RoleAt(to) == Role::Opcode) return true;
    if (map.RoleAt(to) != Role::Unknown) return false;
    if (judged.empty()) judged.resize(static_cast<std::size_t>(map.Size()), 0);
    std::int8_t& verdict = judged[static_cast<std::size_t>(to)];
    if (verdict == 0) verdict = PlausibleCode(map, to) ? 1 : -1;
    if (verdict < 0) return false;
    entry = to;
    return true;
}

// Where a table may start: behind decided bytes, where an instruction reads
// (a byte read is also named), or with the address of traced code; anywhere
// else would cost a judgement per byte of data.
bool MayStart(const CodeMap& map, std::int64_t o) {
    if (o == 0 || map.RoleAt(o - 1) != Role::Unknown || map.IsRead(o)) return true;
    if (o + 2 > map.Size()) return false;
    const std::int64_t to = map.OffsetOf(map.Byte(o) | map.Byte(o + 1) << 8);
    return to >= 0 && map.RoleAt(to) == Role::Opcode;
}

// Whether the words [from, to) lie inside a run of text: every undecided
// byte there and a few either side a printable character, and more of them
// than the words. Such words are letters that happen to point into the
// body, not a table.
bool InsideText(const CodeMap& map, std::int64_t from, std::int64_t to) {
    constexpr int kAround = 4;
    const std::int64_t first = std::max<std::int64_t>(0, from - kAround);
    const std::int64_t last = std::min<std::int64_t>(map.Size(), to + kAround);
    std::int64_t characters = 0;
    for (std::int64_t o = first; o < last; ++o) {
        if (map.RoleAt(o) != Role::Unknown) continue;
        const std::uint8_t c = map.Byte(o);
        if (!((c >= 0x20 && c <= 0x5F) || (c >= 0xC1 && c <= 0xDA))) return false;
        ++characters;
    }
    return characters >= to - from + kAround;
}

}  // namespace

std::vector<std::int64_t> AddressTableEntries(const CodeMap& map, std::vector<TableSlot>* slots) {
    std::vector<std::int64_t> entries;
    std::vector<std::int8_t> judged;  // sized at the first judgement
    std::vector<std::int64_t> found;
    std::int64_t o = 0;
    while (o + 2 * kShortestTable <= map.Size()) {
        // A table is of undecided bytes only.
        if (map.RoleAt(o) != Role::Unknown) {
            o = map.NextUnknown(o);
            continue;
        }
        if (!MayStart(map, o)) {
            ++o;
            continue;
        }
        std::int64_t at = o;
        found.clear();
        int words = 0;
        std::int64_t entry;
        while (PointsAtCode(map, at, entry, judged)) {
            ++words;
            if (entry >= 0) found.push_back(entry);
            at += 2;
        }
        if (words >= kShortestTable && !InsideText(map, o, at)) {
            entries.insert(entries.end(), found.begin(), found.end());
            if (slots)
                for (std::int64_t word = o; word < at; word += 2) {
                    const int address = map.Byte(word) | map.Byte(word + 1) << 8;
                    const std::int64_t to = map.OffsetOf(address);
                    if (to >= 0 && map.RoleAt(to) == Role::Opcode)
                        slots->push_back({word, 2, static_cast<std::uint16_t>(address)});
                }
            o = at;
        } else {
            ++o;
        }
    }
    return entries;
}

}  // namespace korpel::analysis
