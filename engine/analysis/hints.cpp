#include "analysis/hints.h"

#include <algorithm>
#include <span>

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
    for (const Mark& mark : options.marks) {
        const MarkMeaning meaning = FactsOf(mark.kind).meaning;
        if (meaning == MarkMeaning::Moved) continue;  // its bytes are analysed where they run
        ForceRange(map, mark.range, meaning == MarkMeaning::Code ? Force::Code : Force::Data);
        if (meaning == MarkMeaning::Split) ForceRange(map, mark.second, Force::Data);
    }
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
        for (const Mark& mark : options.marks) {
            if (mark.kind != kind.kind) continue;
            const bool split = kind.meaning == MarkMeaning::Split;
            const AddressRange ranges[] = {mark.range, mark.second};
            for (const AddressRange& range : std::span(ranges, split ? 2 : 1)) {
                if (outside(range.first) || outside(range.last))
                    return std::string(kind.what) + " range " + FormatAddress(range.first) + "-" +
                           FormatAddress(range.last) + " lies outside the body: " + span;
            }
            if (split)
                if (std::string why = CheckSplit(mark.range, mark.second); !why.empty())
                    return std::string(kind.what) + ": " + why;
            if (kind.meaning == MarkMeaning::Moved && mark.second.last - mark.second.first != mark.range.last - mark.range.first)
                return std::string(kind.what) + " at " + FormatAddress(mark.second.first) + ": " +
                       FormatAddress(mark.range.first) + "-" + FormatAddress(mark.range.last) + " would run past $FFFF";
        }
    return {};
}

}  // namespace korpel::analysis
