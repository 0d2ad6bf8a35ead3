#pragma once

#include <cstdlib>

#include "temp_dir.h"

namespace korpel::test {

// Points XDG_CONFIG_HOME at a fresh directory for the life of the test
// process, so the window's remembered options and recent files, and those of
// any program the tests start, never come from or go to the user's own.
inline void UsePrivateConfigHome() {
    static TempDir home;
    ::setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
}

}  // namespace korpel::test
