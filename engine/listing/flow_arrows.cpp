#include "listing/flow_arrows.h"

#include <algorithm>

#include "cpu/opcode_info.h"

namespace korpel::listing {

FlowArrows::FlowArrows(const ListingMap& map, std::span<const std::uint8_t> body) {
    for (const ListedItem& item : map.Items()) {
        if (item.kind != ListedKind::Instruction || item.target < 0 || item.offset < 0 ||
            item.offset >= static_cast<std::int64_t>(body.size()))
            continue;
        // Branches and JMP: the flow that goes on elsewhere; a JSR comes back.
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(body[static_cast<std::size_t>(item.offset)], true);
        if (info.flow != cpu::Flow::Branch && !(info.flow == cpu::Flow::Jump && info.mode == cpu::Absolute)) continue;
        const std::optional<std::int64_t> offset = map.OffsetOfAddress(item.target);
        const ListedItem* target = offset ? map.ItemCovering(*offset) : nullptr;
        if (target) bySource_.push_back({item.line, target->line, 0});
    }
    byTarget_ = bySource_;
    std::stable_sort(byTarget_.begin(), byTarget_.end(), [](const FlowArrow& a, const FlowArrow& b) { return a.to < b.to; });
}

std::vector<FlowArrow> FlowArrows::Visible(std::int64_t first, std::int64_t last, int columns) const {
    std::vector<FlowArrow> shown;
    auto from = std::lower_bound(bySource_.begin(), bySource_.end(), first,
                                 [](const FlowArrow& a, std::int64_t l) { return a.from < l; });
    for (; from != bySource_.end() && from->from <= last; ++from) shown.push_back(*from);
    auto to = std::lower_bound(byTarget_.begin(), byTarget_.end(), first,
                               [](const FlowArrow& a, std::int64_t l) { return a.to < l; });
    for (; to != byTarget_.end() && to->to <= last; ++to)
        if (to->from < first || to->from > last) shown.push_back(*to);  // else already in from its source

    // What each arrow covers on screen: off screen it runs to the edge.
    auto top = [&](const FlowArrow& a) { return std::max(first - 1, std::min(a.from, a.to)); };
    auto bottom = [&](const FlowArrow& a) { return std::min(last + 1, std::max(a.from, a.to)); };
    // The shortest first, each into the innermost column free over its lines.
    std::vector<std::size_t> order(shown.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return bottom(shown[a]) - top(shown[a]) < bottom(shown[b]) - top(shown[b]);
    });
    std::vector<std::size_t> placed;
    for (const std::size_t i : order) {
        FlowArrow& arrow = shown[i];
        int column = 0;
        for (bool taken = true; taken && column < columns - 1;) {
            taken = false;
            for (const std::size_t j : placed) {
                const FlowArrow& other = shown[j];
                if (other.column == column && top(other) <= bottom(arrow) && top(arrow) <= bottom(other)) {
                    taken = true;
                    ++column;
                    break;
                }
            }
        }
        arrow.column = std::max(0, column);
        placed.push_back(i);
    }
    return shown;
}

}  // namespace korpel::listing
