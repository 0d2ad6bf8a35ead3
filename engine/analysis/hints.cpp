#include "analysis/hints.h"

namespace korpel::analysis {

namespace {

void ForceRange(CodeMap& map, const AddressRange& range, Force force) {
    for (int a = range.first; a <= range.last; ++a) {
        const std::int64_t o = map.OffsetOf(a);
        if (o >= 0 && (force == Force::Data || map.ForceAt(o) != Force::Data)) map.SetForce(o, force);
    }
}

}  // namespace

std::vector<std::int64_t> ApplyHints(CodeMap& map, const AnalysisOptions& options) {
    for (const AddressRange& r : options.code) ForceRange(map, r, Force::Code);
    for (const AddressRange& r : options.data) ForceRange(map, r, Force::Data);
    // Text, screen codes, address tables and graphics are data of their own kind.
    for (const auto* ranges : {&options.text, &options.screen, &options.words, &options.sprites, &options.spritesMc,
                               &options.chars, &options.charsMc})
        for (const AddressRange& r : *ranges) ForceRange(map, r, Force::Data);
    std::vector<std::int64_t> entries;
    for (std::uint16_t e : options.entries)
        if (map.OffsetOf(e) >= 0) entries.push_back(map.OffsetOf(e));
    for (const AddressRange& r : options.code)
        if (map.OffsetOf(r.first) >= 0) entries.push_back(map.OffsetOf(r.first));
    return entries;
}

}  // namespace korpel::analysis
