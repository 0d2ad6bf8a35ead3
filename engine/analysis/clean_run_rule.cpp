#include "analysis/clean_run_rule.h"

#include "analysis/plausible_code.h"

namespace korpel::analysis {

std::int64_t NextCleanRun(const CodeMap& map, std::int64_t from) {
    for (std::int64_t o = from < 0 ? 0 : from; o < map.Size(); ++o) {
        if (map.RoleAt(o) != Role::Unknown || map.ForceAt(o) == Force::Data) continue;
        const bool stretchStarts = o == 0 || map.RoleAt(o - 1) != Role::Unknown || map.ForceAt(o - 1) == Force::Data;
        if (stretchStarts && PlausibleCode(map, o)) return o;
    }
    return -1;
}

}  // namespace korpel::analysis
