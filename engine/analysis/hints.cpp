#include "analysis/hints.h"

#include <algorithm>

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
    // Code where no other mark says data; text, screen codes, address tables
    // and graphics are data of their own kind, so whichever comes first.
    for (const Mark& mark : options.marks)
        ForceRange(map, mark.range, FactsOf(mark.kind).meaning == MarkMeaning::Code ? Force::Code : Force::Data);
    std::vector<std::int64_t> entries;
    for (std::uint16_t e : options.entries)
        if (map.OffsetOf(e) >= 0) entries.push_back(map.OffsetOf(e));
    for (const Mark& mark : options.marks)
        if (FactsOf(mark.kind).meaning == MarkMeaning::Code && map.OffsetOf(mark.range.first) >= 0)
            entries.push_back(map.OffsetOf(mark.range.first));
    return entries;
}

std::string CheckHints(const AnalysisOptions& options, int loadAddress, std::int64_t bodyLength) {
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(loadAddress) + bodyLength, 0x10000);
    const std::string span = bodyLength == 0 ? "the body is empty"
                                             : "the body covers " + FormatAddress(loadAddress) + "-" + FormatAddress(static_cast<int>(end - 1));
    auto outside = [&](int address) { return address < loadAddress || address >= end; };
    for (std::uint16_t entry : options.entries)
        if (outside(entry)) return "entry point " + FormatAddress(entry) + " lies outside the body: " + span;
    // By kind, so that the first range outside of the first kind is told.
    for (const MarkKindFacts& kind : MarkKinds())
        for (const Mark& mark : options.marks)
            if (mark.kind == kind.kind && (outside(mark.range.first) || outside(mark.range.last)))
                return std::string(kind.what) + " range " + FormatAddress(mark.range.first) + "-" +
                       FormatAddress(mark.range.last) + " lies outside the body: " + span;
    return {};
}

}  // namespace korpel::analysis
