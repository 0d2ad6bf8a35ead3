#pragma once

#include "cpu/opcode_info.h"

namespace korpel::analysis {

// Whether an opcode is the instruction `mnemonic` (three upper-case
// letters); the rules ask this for every instruction they look at, so it is
// three character compares, not a library call.
inline bool Is(const OpcodeInfo& info, const char (&mnemonic)[4]) {
    const char* m = info.mnemonic;
    return m != nullptr && m[0] == mnemonic[0] && m[1] == mnemonic[1] && m[2] == mnemonic[2] && m[3] == '\0';
}

}  // namespace korpel::analysis
