#include "analysis/clean_run_rule.h"

#include "analysis/plausible_code.h"

namespace korpel::analysis {

namespace {

constexpr std::uint8_t kNop = 0xEA, kRts = 0x60, kRti = 0x40;

}  // namespace

std::int64_t NextCleanRun(const CodeMap& map, std::int64_t from) {
    auto open = [&](std::int64_t o) { return map.RoleAt(o) == Role::Unknown && map.ForceAt(o) != Force::Data; };
    const std::int64_t size = map.Size();
    std::int64_t o = from < 0 ? 0 : from;
    while (o < size) {
        if (!open(o)) {
            o = map.RoleAt(o) == Role::Unknown ? o + 1 : map.NextUnknown(o);
            continue;
        }
        // A lone RTS or RTI between two pieces of code: dead code after a
        // jump, not a byte of data.
        const std::uint8_t byte = map.Byte(o);
        if ((byte == kRts || byte == kRti) && o > 0 && map.RoleAt(o - 1) != Role::Unknown && map.RoleAt(o - 1) != Role::Data &&
            o + 1 < size && map.RoleAt(o + 1) == Role::Opcode)
            return o;
        if (o == 0 || !open(o - 1)) {
            // NOPs that pad between routines are filler, not a way in: the
            // run may start after them.
            std::int64_t start = o;
            while (start < size && open(start) && map.Byte(start) == kNop) ++start;
            if (start < size && open(start) && !map.NoGuess(start) && PlausibleCode(map, start)) return start;
        }
        // The rest of this stretch starts none.
        for (++o; o < size && open(o); ++o) {
        }
    }
    return -1;
}

}  // namespace korpel::analysis
