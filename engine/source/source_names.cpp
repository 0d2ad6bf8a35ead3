#include "source/source_names.h"

#include <algorithm>
#include <array>
#include <cctype>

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

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool NameTable::Reserved(const std::string& lower) const {
    for (const char* mnemonic : MnemonicTable)
        if (lower == Lower(mnemonic)) return true;
    if (std::find(kCommonReserved.begin(), kCommonReserved.end(), lower) != kCommonReserved.end()) return true;
    for (std::string_view word : dialect_.reservedWords)
        if (lower == Lower(word)) return true;
    return false;
}

bool ReservedInAnyDialect(std::string_view name) {
    const std::string lower = Lower(name);
    for (const Dialect* dialect : Dialects())
        if (NameTable(*dialect).Reserved(lower)) return true;
    return false;
}

bool NameTable::Avoided(const std::string& lower) const {
    return Reserved(lower) || (dialect_.predefined && dialect_.predefined(lower));
}

std::string NameTable::Add(std::string_view wanted) {
    std::string name;
    for (char c : wanted) name += IsNameChar(c) && static_cast<unsigned char>(c) < 0x80 ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "N_" + name;
    if (Avoided(Lower(name))) name += '_';
    std::string unique = name;
    for (int n = 2; taken_.count(Lower(unique)) != 0 || Avoided(Lower(unique)); ++n)
        unique = name + "_" + std::to_string(n);
    taken_.insert(Lower(unique));
    return unique;
}

}  // namespace korpel::source
