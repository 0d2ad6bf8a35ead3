#include "source/source_names.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_set>
#include <vector>

#include "cpu/instruction_set.h"
#include "source/dialects.h"
#include "text/names.h"

namespace korpel::source {

using text::Lower;

// Words an assembler reads as no name, in lower case.
struct ReservedSet {
    std::unordered_set<std::string> words;
    bool lettersOnly = true;  // no word holds anything but letters

    void Insert(std::string word);
    // Most names hold a digit or a "_" ("L_C00E") and so are no word of a
    // set of letters only, without a look into it.
    bool Holds(const std::string& lower) const;
};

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

// The words `dialect` reads as no name.
ReservedSet ReservedWordsOf(const Dialect& dialect) {
    ReservedSet set;
    for (const char* mnemonic : cpu::MnemonicTable) set.Insert(Lower(mnemonic));
    for (std::string_view word : kCommonReserved) set.Insert(std::string(word));
    for (std::string_view word : dialect.reservedWords) set.Insert(Lower(word));
    return set;
}

// Each dialect's words, made once and only for a dialect asked for (a
// source is written in one): a name is checked against them for every label
// a source or a project names.
const ReservedSet& ReservedWords(const Dialect& dialect) {
    static std::mutex made;
    static std::vector<std::unique_ptr<ReservedSet>> kWords(Dialects().size());
    const std::span<const Dialect* const> dialects = Dialects();
    for (std::size_t i = 0; i < dialects.size(); ++i) {
        if (dialects[i] != &dialect) continue;
        const std::lock_guard<std::mutex> lock(made);
        if (!kWords[i]) kWords[i] = std::make_unique<ReservedSet>(ReservedWordsOf(dialect));
        return *kWords[i];
    }
    thread_local ReservedSet other;  // a dialect of no table: made afresh
    other = ReservedWordsOf(dialect);
    return other;
}

}  // namespace

void ReservedSet::Insert(std::string word) {
    lettersOnly = lettersOnly && std::all_of(word.begin(), word.end(), IsLetter);
    words.insert(std::move(word));
}

bool ReservedSet::Holds(const std::string& lower) const {
    if (lettersOnly && !std::all_of(lower.begin(), lower.end(), IsLetter)) return false;
    return words.count(lower) != 0;
}

NameTable::NameTable(const Dialect& dialect) : reserved_(ReservedWords(dialect)), predefined_(dialect.predefined) {}

bool NameTable::Reserved(const std::string& lower) const { return reserved_.Holds(lower); }

void NameTable::Reserve(std::size_t count) {
    taken_.reserve(count);
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) Grow(slots);
}

void NameTable::Grow(std::size_t slots) {
    slots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < taken_.size(); ++i) {
        std::size_t at = std::hash<std::string_view>{}(taken_[i]) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = static_cast<std::uint32_t>(i + 1);
    }
}

bool NameTable::Take(const std::string& lower) {
    if (2 * (taken_.size() + 1) > slots_.size()) Grow(std::max<std::size_t>(16, 2 * slots_.size()));
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(lower) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask)
        if (taken_[slots_[at] - 1] == lower) return false;
    taken_.push_back(lower);
    slots_[at] = static_cast<std::uint32_t>(taken_.size());
    return true;
}

bool ReservedInAnyDialect(std::string_view name) {
    static const ReservedSet kAll = [] {
        ReservedSet all;
        for (const Dialect* dialect : Dialects())
            for (const std::string& word : ReservedWordsOf(*dialect).words) all.Insert(word);
        return all;
    }();
    return kAll.Holds(Lower(name));
}

bool NameTable::Avoided(const std::string& lower) const {
    return Reserved(lower) || (predefined_ && predefined_(lower));
}

std::string NameTable::Add(std::string_view wanted) {
    std::string name;
    name.reserve(wanted.size() + 4);
    for (char c : wanted) name += IsNameChar(c) ? c : '_';
    if (name.empty() || !IsLetter(name[0])) name.insert(0, "N_");
    auto lower = [this](const std::string& n) -> const std::string& {
        lower_.assign(n);
        text::MakeLower(lower_);
        return lower_;
    };
    if (Avoided(lower(name))) name += '_';
    // A free name is taken in the same look into the table that finds it free.
    return text::UniqueName(name, [&](const std::string& n) {
        const std::string& folded = lower(n);
        return Avoided(folded) || !Take(folded);
    });
}

}  // namespace korpel::source
