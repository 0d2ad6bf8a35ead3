#pragma once

#include <cstdint>

#include "analysis/code_map.h"

namespace korpel::analysis {

// One byte of an address that a traced store puts somewhere as a known
// immediate (LDA #x ... STA there).
struct StoredImmediate {
    int value = -1;            // -1 when not known
    std::int64_t load = -1;    // the immediate load
    std::int64_t store = -1;   // the store
};

// The immediate the store at `store` writes, when the instructions before
// it load its register with one.
StoredImmediate ImmediateStored(const CodeMap& map, std::int64_t store);

// The immediate that a plain store among the few traced instructions either
// side of `store` writes into `address`: the other half of a pointer that
// is set a byte at a time. Value -1 when none does.
StoredImmediate NearbyStoredImmediate(const CodeMap& map, std::int64_t store, int address);

}  // namespace korpel::analysis
