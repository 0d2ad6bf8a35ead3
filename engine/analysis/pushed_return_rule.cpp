#include "analysis/entry_rules.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kWindow = 6;  // instructions between the two pushes

bool IsPha(const CodeMap& map, std::int64_t offset) { return map.InfoAt(offset).op == cpu::Op::PHA; }

}  // namespace

std::vector<FoundEntry> PushedReturnEntries(const CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t second : fresh) {
        if (!IsPha(map, second)) continue;
        std::int64_t loLoad = -1, hiLoad = -1;
        const int lo = ImmediateInRegister(map, second, 'A', &loLoad);
        if (lo < 0) continue;
        std::int64_t at = second;
        for (int i = 0; i < kWindow; ++i) {
            at = PreviousInstruction(map, at);
            if (at < 0) break;
            if (!IsPha(map, at)) continue;
            const int hi = ImmediateInRegister(map, at, 'A', &hiLoad);
            if (hi >= 0) {
                const std::int64_t entry = map.OffsetOf(((lo | hi << 8) + 1) & 0xFFFF);
                if (DecodesAsCode(map, entry))
                    entries.push_back({entry, loLoad, hiLoad, -1});
            }
            break;
        }
    }
    return entries;
}

}  // namespace korpel::analysis
