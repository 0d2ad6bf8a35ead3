#include "analysis/hints.h"

#include <algorithm>
#include <utility>

#include "text/address_text.h"

namespace korpel::analysis {

using text::FormatAddress;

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

std::string CheckHints(const AnalysisOptions& options, int loadAddress, std::int64_t bodyLength) {
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(loadAddress) + bodyLength, 0x10000);
    const std::string span = bodyLength == 0 ? "the body is empty"
                                             : "the body covers " + FormatAddress(loadAddress) + "-" + FormatAddress(static_cast<int>(end - 1));
    auto outside = [&](int address) { return address < loadAddress || address >= end; };
    for (std::uint16_t entry : options.entries)
        if (outside(entry)) return "entry point " + FormatAddress(entry) + " lies outside the body: " + span;
    const std::pair<const std::vector<AddressRange>*, const char*> kinds[] = {
        {&options.code, "code"},       {&options.data, "data"},
        {&options.sprites, "sprite"},  {&options.spritesMc, "multicolour sprite"},
        {&options.chars, "character"}, {&options.charsMc, "multicolour character"}};
    for (const auto& [ranges, kind] : kinds) {
        for (const AddressRange& r : *ranges)
            if (outside(r.first) || outside(r.last))
                return std::string(kind) + " range " + FormatAddress(r.first) + "-" + FormatAddress(r.last) +
                       " lies outside the body: " + span;
    }
    return {};
}

}  // namespace korpel::analysis
