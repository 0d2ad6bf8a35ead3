#include "analysis/marks.h"

#include <array>

namespace korpel::analysis {

namespace {

using M = MarkMeaning;
using G = GraphicShape;

// The keywords are the project file's and korpel-list's; the captions and
// keys the Edit menu's.
constexpr std::array<MarkKindFacts, 13> kKinds = {{
    {MarkKind::Code, "code", "code", "Code", "C", true, "with --analyze: the range is code", M::Code, G::Sprite},
    {MarkKind::Data, "data", "data", "Data", "D", true,
     "with --analyze: the range is data; --entry, --code\n"
     "and --data repeat, addresses as $C000, 0xC000, C000",
     M::Data, G::Sprite},
    {MarkKind::Text, "text", "text", "Text", "A", false, "", M::Text, G::Sprite},
    {MarkKind::Screen, "screen", "screen code", "Screen Codes", "S", false, "", M::Screen, G::Sprite},
    {MarkKind::Words, "words", "address table", "Address Table", "W", false, "", M::Words, G::Sprite},
    {MarkKind::Sprites, "sprites", "sprite", "Sprites", "P", true,
     "with --analyze: the range is sprites, listed as 21\n"
     "rows of three binary bytes and the pad byte each",
     M::Graphic, G::Sprite},
    {MarkKind::SpritesMc, "sprites-mc", "multicolour sprite", "Multicolour Sprites", "Shift+P", true,
     "with --analyze: the range is multicolour sprites", M::Graphic, G::SpriteMc},
    {MarkKind::Chars, "chars", "character", "Characters", "H", true,
     "with --analyze: the range is characters, listed as 8\nrows of one binary byte each", M::Graphic, G::Char},
    {MarkKind::CharsMc, "chars-mc", "multicolour character", "Multicolour Characters", "Shift+H", true,
     "with --analyze: the range is multicolour characters;\n"
     "the four marks repeat as --code and --data do",
     M::Graphic, G::CharMc},
    // Split tables of routines' addresses, the two ranges after the keyword.
    {MarkKind::SplitLowHigh, "split", "low/high address table", "Low/High Address Table", "", false, "", M::Split,
     G::Sprite},
    {MarkKind::SplitHighLow, "split-hl", "high/low address table", "High/Low Address Table", "", false, "", M::Split,
     G::Sprite},
    {MarkKind::SplitRts, "split-rts", "RTS table", "RTS Table", "", false, "", M::Split, G::Sprite},
    // Edit > Runs At...: "runs START-END ADDRESS".
    {MarkKind::Runs, "runs", "code that runs elsewhere", "Runs At", "", false, "", M::Moved, G::Sprite},
}};

constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
    return true;
}
static_assert(InKindOrder(), "each kind's line stands at the kind's number");

}  // namespace

std::span<const MarkKindFacts> MarkKinds() { return kKinds; }

const MarkKindFacts& FactsOf(MarkKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

SplitHalves HalvesOf(const Mark& mark) {
    if (mark.kind == MarkKind::SplitHighLow) return {mark.second, mark.range, 0};
    return {mark.range, mark.second, mark.kind == MarkKind::SplitRts ? 1 : 0};
}

std::string CheckSplit(const text::AddressRange& first, const text::AddressRange& second) {
    const int a = first.last - first.first + 1, b = second.last - second.first + 1;
    if (a != b)
        return "the ranges " + text::FormatRange(first.first, first.last) + " and " +
               text::FormatRange(second.first, second.last) + " differ in length (" + std::to_string(a) + " and " +
               std::to_string(b) + " bytes)";
    if (first.first <= second.last && second.first <= first.last)
        return "the ranges " + text::FormatRange(first.first, first.last) + " and " +
               text::FormatRange(second.first, second.last) + " overlap";
    return {};
}

const MarkKindFacts* FindMarkKind(std::string_view keyword) {
    for (const MarkKindFacts& facts : kKinds)
        if (facts.keyword == keyword) return &facts;
    return nullptr;
}

}  // namespace korpel::analysis
