#pragma once

// What a fuzz target asserts: a broken promise ends the run as a crash, so
// libFuzzer keeps the input that shows it.
#include <cstdlib>

namespace korpel::fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace korpel::fuzz
