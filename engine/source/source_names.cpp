#include "source/source_names.h"

#include <algorithm>
#include <array>
#include <cctype>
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

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The words `dialect` reads as no name, in lower case.
std::unordered_set<std::string> ReservedWordsOf(const Dialect& dialect) {
    std::unordered_set<std::string> words;
    for (const char* mnemonic : cpu::MnemonicTable) words.insert(Lower(mnemonic));
    for (std::string_view word : kCommonReserved) words.insert(std::string(word));
    for (std::string_view word : dialect.reservedWords) words.insert(Lower(word));
    return words;
}

// Each dialect's words, made once: a name is checked against them for every
// label a source or a project names.
const std::unordered_set<std::string>& ReservedWords(const Dialect& dialect) {
    static const std::vector<std::unordered_set<std::string>> kWords = [] {
        std::vector<std::unordered_set<std::string>> words;
        for (const Dialect* known : Dialects()) words.push_back(ReservedWordsOf(*known));
        return words;
    }();
    const std::span<const Dialect* const> dialects = Dialects();
    for (std::size_t i = 0; i < dialects.size(); ++i)
        if (dialects[i] == &dialect) return kWords[i];
    thread_local std::unordered_set<std::string> other;  // a dialect of no table: made afresh
    other = ReservedWordsOf(dialect);
    return other;
}

}  // namespace

bool NameTable::Reserved(const std::string& lower) const { return ReservedWords(dialect_).count(lower) != 0; }

bool ReservedInAnyDialect(std::string_view name) {
    static const std::unordered_set<std::string> kAll = [] {
        std::unordered_set<std::string> all;
        for (const Dialect* dialect : Dialects()) all.merge(ReservedWordsOf(*dialect));
        return all;
    }();
    return kAll.count(Lower(name)) != 0;
}

std::string NameTable::Add(std::string_view wanted) {
    std::string name;
    for (char c : wanted) name += IsNameChar(c) && static_cast<unsigned char>(c) < 0x80 ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "N_" + name;
    if (Reserved(Lower(name))) name += '_';
    const std::string unique = text::UniqueName(
        name, [this](const std::string& n) { return taken_.count(Lower(n)) != 0 || Reserved(Lower(n)); });
    taken_.insert(Lower(unique));
    return unique;
}

}  // namespace korpel::source
