#pragma once

#include <cstdint>

#include "c64/comment_source.h"

namespace korpel::c64 {

// One I/O register of the Commodore 64.
struct DeviceComment {
    std::int32_t address;  // -1 marks the end of the table
    char text[64];
};

inline constexpr int kDeviceCommentCount = 108;

// VIC, SID, CIA#1 and CIA#2 registers in ascending address order, then the end
// marker; the rest of the room is zero and never searched.
extern const DeviceComment DeviceCommentTable[256];

// The Commodore 64 comment source: names the register that `address` reaches,
// with " (mirror)" behind it when the address is a repeat of the register.
void LookupDeviceComment(int address, CommentText& out);

}  // namespace korpel::c64
