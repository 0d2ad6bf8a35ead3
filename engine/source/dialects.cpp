/*
 * Keeps the table of dialects that lookup, the list of ids and the callers' own loops draw on, so
 * its order is the order they see.
 */
#include "source/dialects.h"

#include <array>
#include <string>

namespace korpel::source {

// A const object is private to its source file unless declared extern, so the definitions carry
// the word too. The table stores only their addresses.
extern const Dialect kAcmeDialect;
extern const Dialect kTass64Dialect;
extern const Dialect kCa65Dialect;
extern const Dialect kDasmDialect;
extern const Dialect kKickAssDialect;

namespace {

// Adding a dialect: its file, and one line here.
const std::array<const Dialect*, 5> kDialects = {
    &kAcmeDialect,
    &kTass64Dialect,
    &kCa65Dialect,
    &kDasmDialect,
    &kKickAssDialect,
};

}  // namespace

std::span<const Dialect* const> Dialects() { return kDialects; }

const Dialect* FindDialect(std::string_view id) {
    for (const Dialect* dialect : kDialects)
        if (dialect->id == id) return dialect;
    return nullptr;
}

const Dialect& ListingDialect() { return kAcmeDialect; }

std::string DialectIds() {
    std::string ids;
    for (const Dialect* dialect : kDialects) {
        if (!ids.empty()) ids += ", ";
        ids += dialect->id;
    }
    return ids;
}

}  // namespace korpel::source
