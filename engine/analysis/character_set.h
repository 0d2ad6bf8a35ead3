#pragma once

#include "analysis/code_map.h"

namespace korpel::analysis {

// Whether the traced code switches the screen to the lower-case character
// set: prints $0E (LDA #$0E, JSR CHROUT) or stores a value with bit 1 set
// into the VIC's memory pointers at $D018 (LDA #$17, STA $D018). Text the
// program holds then reads with its unshifted letters in lower case.
bool SwitchesToLowerCase(const CodeMap& map);

}  // namespace korpel::analysis
