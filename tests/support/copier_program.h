#pragma once

// A packed program of the simplest shape, for the tests of both front ends.

#include <algorithm>

#include "temp_dir.h"

namespace korpel::test {

// A program moved into place by a copier in the stack page, built by hand:
// the stub copies 14 bytes to $0140 and jumps there; they copy the 256-byte
// payload at $0900 to $C000 and jump to it.
inline Bytes CopierProgram(Bytes& payload) {
    Bytes file = {0x00, 0x08};
    Bytes body(0x100, 0xEA);
    const Bytes stub = {0xA2, 0x0D,                    // LDX #13
                        0xBD, 0x0F, 0x08,              // LDA $080F,X
                        0x9D, 0x40, 0x01,              // STA $0140,X
                        0xCA, 0x10, 0xF7,              // DEX, BPL
                        0x4C, 0x40, 0x01,              // JMP $0140
                        0x00,                          // (padding: the copier follows at $080F)
                        0xA2, 0x00,                    // $0140: LDX #0
                        0xBD, 0x00, 0x09,              // LDA $0900,X
                        0x9D, 0x00, 0xC0,              // STA $C000,X
                        0xE8, 0xD0, 0xF7,              // INX, BNE
                        0x4C, 0x00, 0xC0};             // JMP $C000
    std::copy(stub.begin(), stub.end(), body.begin());
    payload.assign(0x100, 0);
    for (int i = 0; i < 0x100; ++i) payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 3);
    payload[0] = 0xA9;  // LDA #$31
    payload[1] = 0x31;
    payload[2] = 0x4C;  // JMP $C002: the end
    payload[3] = 0x02;
    payload[4] = 0xC0;
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

}  // namespace korpel::test
