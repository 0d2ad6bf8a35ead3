#include "analysis/routines.h"

#include <algorithm>
#include <map>

#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

// The item that starts at `offset`, as an index, or the item count.
std::size_t ItemIndexAt(const std::vector<Item>& items, std::int64_t offset) {
    auto it = std::lower_bound(items.begin(), items.end(), offset, [](const Item& i, std::int64_t o) { return i.offset < o; });
    return it != items.end() && it->offset == offset ? static_cast<std::size_t>(it - items.begin()) : items.size();
}

}  // namespace

std::vector<Routine> FindRoutines(const AnalysedProgram& program, std::span<const std::uint8_t> body,
                                  const CrossReferences& references) {
    const std::vector<Item>& items = program.items;
    std::map<std::int64_t, std::uint8_t> starts;  // body offset, why
    auto add = [&](std::int64_t offset, std::uint8_t why) {
        const std::size_t at = ItemIndexAt(items, offset);
        if (at < items.size() && items[at].kind == ItemKind::Instruction) starts[offset] |= why;
    };
    for (const Item& item : items) {
        if (item.kind != ItemKind::Instruction || item.target < 0) continue;
        if (cpu::DecodeOpcode(body[static_cast<std::size_t>(item.offset)], program.undocumented).flow != cpu::Flow::Call) continue;
        // The call's target as the listing names it: a label of the body
        // (where it runs, inside a moved block).
        const ReferenceIndex ref = program.ReferenceIndexFor(item.target);
        if (ref.kind == Reference::Kind::Label && ref.plus == 0) add(program.labels[ref.index].offset, kCalled);
    }
    for (const std::int64_t e : program.entries) add(e, kEntry);
    for (const std::int64_t h : program.handlers) add(h, kHandler);

    std::vector<Routine> routines;
    routines.reserve(starts.size());
    for (auto it = starts.begin(); it != starts.end(); ++it) {
        const auto next = std::next(it);
        const std::int64_t stop = next == starts.end() ? program.bodyLength : next->first;
        Routine routine;
        routine.offset = it->first;
        routine.address = static_cast<std::uint16_t>(program.AddressAt(it->first));
        routine.why = it->second;
        routine.callers = references.CallsTo(routine.address);
        auto label = std::lower_bound(program.labels.begin(), program.labels.end(), it->first,
                                      [](const Label& l, std::int64_t o) { return l.offset < o; });
        if (label != program.labels.end() && label->offset == it->first)
            routine.label = static_cast<std::int32_t>(label - program.labels.begin());
        // The instructions that follow without a gap, up to the next start.
        std::int64_t end = it->first, lastExit = -1;
        for (std::size_t i = ItemIndexAt(items, it->first); i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.kind != ItemKind::Instruction || item.offset != end || item.offset >= stop) break;
            end = item.offset + item.length;
            const cpu::Flow flow = cpu::DecodeOpcode(body[static_cast<std::size_t>(item.offset)], program.undocumented).flow;
            if (flow == cpu::Flow::Return || flow == cpu::Flow::Jump) lastExit = end;
        }
        routine.length = (lastExit >= 0 ? lastExit : end) - it->first;
        routines.push_back(routine);
    }
    return routines;
}

}  // namespace korpel::analysis
