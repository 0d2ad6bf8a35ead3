#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/dialect.h"

namespace korpel::source {

// Hands out the names a source defines: each one a plain identifier the
// dialect reads as a name (a letter, then letters, digits and "_"), none a
// mnemonic, register or directive, and no two the same even ignoring case,
// as some assemblers do.
// Whether some dialect reads `name` as a mnemonic, a register or a
// directive rather than as a name (regardless of case).
bool ReservedInAnyDialect(std::string_view name);

struct ReservedSet;

class NameTable {
public:
    explicit NameTable(const Dialect& dialect);

    // `wanted` itself where it is free, otherwise a changed form of it.
    std::string Add(std::string_view wanted);
    // Room for `count` names, so that adding them builds the table once.
    void Reserve(std::size_t count);

    // Whether the dialect reads the lower-case `lower` as no name.
    bool Reserved(const std::string& lower) const;

private:
    // Reserved, or a name the assembler defines itself.
    bool Avoided(const std::string& lower) const;
    // Takes `lower` where no name has it yet; whether it was free.
    bool Take(const std::string& lower);
    void Grow(std::size_t slots);

    const ReservedSet& reserved_;
    bool (*predefined_)(std::string_view lower);  // the dialect's own names, or null
    // The names taken, in lower case, found through an open table of
    // their indices plus one (0: an empty slot): a source names thousands
    // of labels, and a node per name cost more than the rest of the naming.
    std::vector<std::string> taken_;
    std::vector<std::uint32_t> slots_;
    std::string lower_;  // room for the lower-case form of a name tried
};

}  // namespace korpel::source
