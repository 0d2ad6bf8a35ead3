#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/address_text.h"

namespace korpel::analysis {

// What a range of the program is marked as, by the user.
enum class MarkKind : std::uint8_t {
    Code, Data, Text, Screen, Words, Sprites, SpritesMc, Chars, CharsMc,
    SplitLowHigh,  // a split table of addresses: low bytes in `range`, high bytes in `second`
    SplitHighLow,  // the same, high bytes first
    SplitRts,      // low bytes first, each entry an address minus one (pushed for an RTS)
    Runs,          // code that runs elsewhere: loaded at `range`, run at `second`
};

// One marked range. A list of them is the user's word on the program from
// the project file through the analysis to the listing.
struct Mark {
    MarkKind kind = MarkKind::Data;
    text::AddressRange range;
    text::AddressRange second{};  // a split table's other range, as long as `range`; for
                                  // Runs, the addresses where `range` runs
};

// What a Graphics item is a row of.
enum class GraphicShape : std::uint8_t { Sprite, SpriteMc, Char, CharMc };

// What a kind of mark means to the analysis: code from its first byte, or
// data of one sort.
enum class MarkMeaning : std::uint8_t {
    Code,     // traced as code from its first byte
    Data,     // plain data
    Text,     // PETSCII text, written as strings
    Screen,   // text in screen codes
    Words,    // a table of 16-bit little-endian addresses, each named
    Graphic,  // rows of sprites or characters, listed in their shape
    Split,    // two ranges of equal length: the low and high bytes of routines' addresses
    Moved,    // analysed and listed where it runs (`second`), traced from its first byte
};

// A split table's ranges as low bytes and high bytes, and what the program
// adds to each entry before it jumps (1 for an RTS table).
struct SplitHalves {
    text::AddressRange low, high;
    int plus = 0;
};
SplitHalves HalvesOf(const Mark& mark);

// Why a split table's two ranges cannot be one (unequal lengths, shared
// bytes), or empty when they can.
std::string CheckSplit(const text::AddressRange& first, const text::AddressRange& second);

// One kind of mark as every place that takes marks reads it. Adding a kind
// is one line of MarkKinds() and what its meaning does in the analysis.
struct MarkKindFacts {
    MarkKind kind;
    std::string_view keyword;   // the project file's statement ("sprites-mc START-END") and,
                                // where `option`, korpel-list's --KEYWORD=START-END
    std::string_view what;      // in messages: "multicolour sprite" range $1000-$10FF
    std::string_view caption;   // the Edit menu's item, and Mark Range's
    std::string_view shortcut;  // its key, as key sequences are written ("P", "Shift+P");
                                // empty: no item of its own (Mark Range only)
    bool option;                // korpel-list takes it, with --analyze
    std::string_view help;      // korpel-list's --help lines for the option
    MarkMeaning meaning;
    GraphicShape shape;         // for MarkMeaning::Graphic
};

// Every kind, in the order project files write them.
std::span<const MarkKindFacts> MarkKinds();

const MarkKindFacts& FactsOf(MarkKind kind);

// The kind whose keyword is `keyword`, or null.
const MarkKindFacts* FindMarkKind(std::string_view keyword);

}  // namespace korpel::analysis
