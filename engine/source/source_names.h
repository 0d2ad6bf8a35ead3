#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "source/dialect.h"

namespace korpel::source {

// Hands out the names a source defines: each one a plain identifier the
// dialect reads as a name (a letter, then letters, digits and "_"), none a
// mnemonic, register or directive, and no two the same even ignoring case,
// as some assemblers do.
// Whether some dialect reads `name` as a mnemonic, a register or a
// directive rather than as a name (regardless of case).
bool ReservedInAnyDialect(std::string_view name);

class NameTable {
public:
    explicit NameTable(const Dialect& dialect) : dialect_(dialect) {}

    // `wanted` itself where it is free, otherwise a changed form of it.
    std::string Add(std::string_view wanted);

    // Whether the dialect reads the lower-case `lower` as no name.
    bool Reserved(const std::string& lower) const;

private:
    // Reserved, or a name the assembler defines itself.
    bool Avoided(const std::string& lower) const;

    const Dialect& dialect_;
    std::unordered_set<std::string> taken_;  // lower case
};

}  // namespace korpel::source
