#include "analysis/labeller.h"
#include "text/hex_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace korpel::analysis {

std::vector<std::uint8_t> OperandTargets(const CodeMap& map) {
    // 1 for a target, 2 for one that an indexed operand names (a table).
    std::vector<std::uint8_t> targets(static_cast<std::size_t>(map.Size()), 0);
    for (const std::int64_t o : map.Opcodes()) {
        const std::int64_t to = map.OffsetOf(map.OperandAddress(o));
        if (to < 0) continue;
        const cpu::AddressingMode mode = map.InfoAt(o).mode;
        const bool indexed = mode == cpu::AbsoluteX || mode == cpu::AbsoluteY || mode == cpu::ZeroPageX || mode == cpu::ZeroPageY;
        std::uint8_t& t = targets[static_cast<std::size_t>(to)];
        t = indexed ? 2 : std::max<std::uint8_t>(t, 1);
    }
    for (std::int64_t o : map.PointedAt()) targets[static_cast<std::size_t>(o)] = 1;
    // Two named data bytes side by side, both named alike, are one 16-bit
    // variable (LDA ptr, LDA ptr+1) or one table of pairs (LDA t,X, LDA
    // t+1,X): one label, the second byte as its +1. A variable beside a
    // table keeps its own.
    auto isData = [&](std::int64_t o) { return map.RoleAt(o) != Role::Opcode && map.RoleAt(o) != Role::Operand; };
    // The targets in offset order (each is changed only as it is visited),
    // eight bytes a look past the stretches that name none.
    std::int64_t paired = -1;  // the second byte of the last pair
    const std::int64_t size = map.Size();
    for (std::int64_t o = 1; o < size; ++o) {
        if (std::uint64_t eight; o + 8 <= size && (std::memcpy(&eight, targets.data() + o, 8), eight == 0)) {
            o += 7;
            continue;
        }
        if (targets[static_cast<std::size_t>(o)] == 0) continue;
        if (o - 1 == paired) continue;  // the byte after a pair keeps its own label
        const std::uint8_t here = targets[static_cast<std::size_t>(o)];
        if (here != targets[static_cast<std::size_t>(o - 1)] || !isData(o) || !isData(o - 1)) continue;
        targets[static_cast<std::size_t>(o)] = 0;
        paired = o;
    }
    return targets;
}

const Item* ItemCovering(const std::vector<Item>& items, std::int64_t offset) {
    auto it = std::upper_bound(items.begin(), items.end(), offset,
                               [](std::int64_t o, const Item& item) { return o < item.offset; });
    if (it == items.begin()) return nullptr;
    --it;
    return offset < it->offset + static_cast<std::int64_t>(it->length) ? &*it : nullptr;
}

ItemFinder::ItemFinder(const std::vector<Item>& items, std::int64_t size, std::size_t questions) : items_(items) {
    constexpr std::size_t kTableFrom = 256;
    if (questions < kTableFrom || size <= 0 || size > 0x10000 || items.size() > 0x7FFFFFFF) return;
    index_.assign(static_cast<std::size_t>(size), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int64_t end = std::min<std::int64_t>(size, items[i].offset + items[i].length);
        for (std::int64_t o = std::max<std::int64_t>(0, items[i].offset); o < end; ++o)
            index_[static_cast<std::size_t>(o)] = static_cast<std::int32_t>(i);
    }
}

const Item* ItemFinder::Covering(std::int64_t offset) const {
    if (index_.empty()) return ItemCovering(items_, offset);
    if (offset < 0 || offset >= static_cast<std::int64_t>(index_.size())) return nullptr;
    const std::int32_t i = index_[static_cast<std::size_t>(offset)];
    return i < 0 ? nullptr : &items_[static_cast<std::size_t>(i)];
}

std::vector<Label> MakeLabels(const CodeMap& map, const std::vector<Item>& items,
                              const std::vector<std::uint8_t>& targets) {
    std::vector<Label> labels;
    // Targets and items both run upward: one walk through the items.
    auto next = items.begin();
    for (std::int64_t o = 0; o < static_cast<std::int64_t>(targets.size()); ++o) {
        if (!targets[static_cast<std::size_t>(o)]) continue;
        while (next != items.end() && next->offset <= o) ++next;
        if (next == items.begin()) continue;
        const Item* item = &*(next - 1);
        if (o >= item->offset + static_cast<std::int64_t>(item->length)) continue;
        if (!labels.empty() && labels.back().offset == item->offset) continue;
        // "L_C00E", put together by hand: the snprintf it replaces cost more
        // than the rest of the labelling.
        const int address = map.AddressOf(item->offset) & 0xFFFF;
        char name[7] = {'L', '_'};
        text::PutHex4(name + 2, static_cast<unsigned>(address));
        labels.push_back({name, static_cast<std::uint16_t>(address), item->offset});
    }
    return labels;
}

}  // namespace korpel::analysis
