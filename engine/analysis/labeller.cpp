#include "analysis/labeller.h"

#include <algorithm>
#include <cstdio>

namespace korpel::analysis {

std::vector<std::uint8_t> OperandTargets(const CodeMap& map) {
    std::vector<std::uint8_t> targets(static_cast<std::size_t>(map.Size()), 0);
    for (std::int64_t o = 0; o < map.Size(); ++o) {
        if (map.RoleAt(o) != Role::Opcode) continue;
        const std::int64_t to = map.OffsetOf(map.OperandAddress(o));
        if (to >= 0) targets[static_cast<std::size_t>(to)] = 1;
    }
    for (std::int64_t o : map.PointedAt()) targets[static_cast<std::size_t>(o)] = 1;
    return targets;
}

const Item* ItemCovering(const std::vector<Item>& items, std::int64_t offset) {
    auto it = std::upper_bound(items.begin(), items.end(), offset,
                               [](std::int64_t o, const Item& item) { return o < item.offset; });
    if (it == items.begin()) return nullptr;
    --it;
    return offset < it->offset + static_cast<std::int64_t>(it->length) ? &*it : nullptr;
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
        char name[8];
        const int address = map.AddressOf(item->offset);
        std::snprintf(name, sizeof name, "L_%04X", address);
        labels.push_back({name, static_cast<std::uint16_t>(address), item->offset});
    }
    return labels;
}

}  // namespace korpel::analysis
