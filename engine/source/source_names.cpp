#include "source/source_names.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "cpu/instruction_set.h"
#include "source/dialects.h"
#include "text/names.h"

namespace korpel::source {

using text::Lower;

namespace {

// The undocumented mnemonics and aliases that ACME, 64tass and ca65 know
// (their manuals' opcode tables), and the register names all of them read in
// operands. The documented mnemonics come from the instruction set.
constexpr std::array<std::string_view, 36> kCommonReserved = {
    "slo", "rla", "sre", "rra", "sax", "lax", "lxa", "dcp", "dcm", "isc", "isb", "ins",
    "anc", "alr", "asr", "arr", "sbx", "axs", "ane", "xaa", "sha", "ahx", "shx", "shy",
    "tas", "shs", "las", "lae", "lds", "jam", "kil", "hlt", "a",   "x",   "y",   "s",
};

// The characters of a name, ASCII only whatever the locale.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Words an assembler reads as no name, in lower case.
struct ReservedSet {
    std::unordered_set<std::string> words;
    bool lettersOnly = true;  // no word holds anything but letters

    void Insert(std::string word) {
        lettersOnly = lettersOnly && std::all_of(word.begin(), word.end(), IsLetter);
        words.insert(std::move(word));
    }
    // Most names hold a digit or a "_" ("L_C00E") and so are no word of a
    // set of letters only, without a look into it.
    bool Holds(const std::string& lower) const {
        if (lettersOnly && !std::all_of(lower.begin(), lower.end(), IsLetter)) return false;
        return words.count(lower) != 0;
    }
};

// The words `dialect` reads as no name.
ReservedSet ReservedWordsOf(const Dialect& dialect) {
    ReservedSet set;
    for (const char* mnemonic : cpu::MnemonicTable) set.Insert(Lower(mnemonic));
    for (std::string_view word : kCommonReserved) set.Insert(std::string(word));
    for (std::string_view word : dialect.reservedWords) set.Insert(Lower(word));
    return set;
}

// Each dialect's words, made once: a name is checked against them for every
// label a source or a project names.
const ReservedSet& ReservedWords(const Dialect& dialect) {
    static const std::vector<ReservedSet> kWords = [] {
        std::vector<ReservedSet> words;
        for (const Dialect* known : Dialects()) words.push_back(ReservedWordsOf(*known));
        return words;
    }();
    const std::span<const Dialect* const> dialects = Dialects();
    for (std::size_t i = 0; i < dialects.size(); ++i)
        if (dialects[i] == &dialect) return kWords[i];
    thread_local ReservedSet other;  // a dialect of no table: made afresh
    other = ReservedWordsOf(dialect);
    return other;
}

}  // namespace

bool NameTable::Reserved(const std::string& lower) const { return ReservedWords(dialect_).Holds(lower); }

bool ReservedInAnyDialect(std::string_view name) {
    static const ReservedSet kAll = [] {
        ReservedSet all;
        for (const Dialect* dialect : Dialects())
            for (const std::string& word : ReservedWordsOf(*dialect).words) all.Insert(word);
        return all;
    }();
    return kAll.Holds(Lower(name));
}

std::string NameTable::Add(std::string_view wanted) {
    std::string name;
    name.reserve(wanted.size() + 4);
    for (char c : wanted) name += IsNameChar(c) ? c : '_';
    if (name.empty() || !IsLetter(name[0])) name.insert(0, "N_");
    if (Reserved(Lower(name))) name += '_';
    // A free name is taken in the same look into the table that finds it free.
    return text::UniqueName(name, [this](const std::string& n) {
        std::string lower = Lower(n);
        return Reserved(lower) || !taken_.insert(std::move(lower)).second;
    });
}

}  // namespace korpel::source
