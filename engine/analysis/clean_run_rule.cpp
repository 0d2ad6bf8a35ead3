#include "analysis/clean_run_rule.h"

#include "analysis/plausible_code.h"

namespace korpel::analysis {

namespace {

constexpr std::uint8_t kNop = 0xEA;

}  // namespace

std::int64_t NextCleanRun(const CodeMap& map, std::int64_t from) {
    auto open = [&](std::int64_t o) { return map.RoleAt(o) == Role::Unknown && map.ForceAt(o) != Force::Data; };
    const std::int64_t size = map.Size();
    std::int64_t o = from < 0 ? 0 : from;
    while (o < size) {
        if (!open(o)) {
            ++o;
            continue;
        }
        if (o == 0 || !open(o - 1)) {
            // NOPs that pad between routines are filler, not a way in: the
            // run may start after them.
            std::int64_t start = o;
            while (start < size && open(start) && map.Byte(start) == kNop) ++start;
            if (start < size && open(start) && PlausibleCode(map, start)) return start;
        }
        // The rest of this stretch starts none.
        for (++o; o < size && open(o); ++o) {
        }
    }
    return -1;
}

}  // namespace korpel::analysis
