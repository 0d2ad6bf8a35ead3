#include "analysis/clean_run_rule.h"

#include "analysis/plausible_code.h"

namespace korpel::analysis {

std::int64_t NextCleanRun(const CodeMap& map, std::int64_t from) {
    auto open = [&](std::int64_t o) { return map.RoleAt(o) == Role::Unknown && map.ForceAt(o) != Force::Data; };
    const std::int64_t size = map.Size();
    std::int64_t o = from < 0 ? 0 : from;
    while (o < size) {
        if (!open(o)) {
            ++o;
            continue;
        }
        if ((o == 0 || !open(o - 1)) && PlausibleCode(map, o)) return o;
        // The rest of this stretch starts none.
        for (++o; o < size && open(o); ++o) {
        }
    }
    return -1;
}

}  // namespace korpel::analysis
