#pragma once

#include <span>
#include <string_view>

#include "source/dialect.h"

namespace korpel::source {

// Every dialect the export writes, in the order menus and help list them.
std::span<const Dialect* const> Dialects();

// The dialect whose id is `id`, or null.
const Dialect* FindDialect(std::string_view id);

// The dialect the analysed listing is written in: ACME, whose source it is
// with its columns off.
const Dialect& ListingDialect();

// "acme, 64tass, ca65, dasm, kickass"
std::string DialectIds();

}  // namespace korpel::source
