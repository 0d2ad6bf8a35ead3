#include "source/source_names.h"

#include <algorithm>
#include <array>

#include "cpu/instruction_set.h"
#include "source/dialects.h"

namespace korpel::source {

namespace {

// The undocumented mnemonics and aliases that ACME, 64tass and ca65 know
// (their manuals' opcode tables), and the register names all of them read in
// operands. The documented mnemonics come from the instruction set.
constexpr std::array<std::string_view, 36> kCommonReserved = {
    "slo", "rla", "sre", "rra", "sax", "lax", "lxa", "dcp", "dcm", "isc", "isb", "ins",
    "anc", "alr", "asr", "arr", "sbx", "axs", "ane", "xaa", "sha", "ahx", "shx", "shy",
    "tas", "shs", "las", "lae", "lds", "jam", "kil", "hlt", "a",   "x",   "y",   "s",
};

constexpr std::size_t kLongestCommon = [] {
    std::size_t longest = 0;
    for (std::string_view word : kCommonReserved) longest = std::max(longest, word.size());
    return longest;
}();

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

// Whether the lower-case `lower` is `word` in any case, without a copy of
// either: the table asks this of every name against every reserved word,
// and most differ in their first letter.
bool SameIgnoringCase(std::string_view lower, std::string_view word) {
    if (lower.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower[i] != LowerAscii(word[i])) return false;
    return true;
}

// The characters of a name, ASCII only whatever the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

bool NameTable::Reserved(const std::string& lower) const {
    // The table's entries hold no mnemonic longer than they are, less the
    // terminating zero: a longer name is none.
    if (lower.size() < sizeof MnemonicTable[0])
        for (const char* mnemonic : MnemonicTable)
            if (SameIgnoringCase(lower, mnemonic)) return true;
    if (lower.size() <= kLongestCommon &&
        std::find(kCommonReserved.begin(), kCommonReserved.end(), lower) != kCommonReserved.end())
        return true;
    for (std::string_view word : dialect_.reservedWords)
        if (SameIgnoringCase(lower, word)) return true;
    return false;
}

bool ReservedInAnyDialect(std::string_view name) {
    const std::string lower = Lower(name);
    for (const Dialect* dialect : Dialects())
        if (NameTable(*dialect).Reserved(lower)) return true;
    return false;
}

std::string NameTable::Add(std::string_view wanted) {
    std::string name;
    name.reserve(wanted.size() + 4);
    for (char c : wanted) name += IsNameChar(c) ? c : '_';
    if (name.empty() || !IsLetter(name[0])) name.insert(0, "N_");
    std::string lower = Lower(name);
    if (Reserved(lower)) {
        name += '_';
        lower += '_';
    }
    // Taken only where it is free: one look into the table for each try.
    if (!Reserved(lower) && taken_.insert(lower).second) return name;
    for (int n = 2;; ++n) {
        std::string unique = name + "_" + std::to_string(n);
        if (!Reserved(lower = Lower(unique)) && taken_.insert(lower).second) return unique;
    }
}

}  // namespace korpel::source
