#pragma once

#include <cstdint>

#include "listing/comment_source.h"
#include "machines/machine_symbol.h"
#include "machines/machines.h"

namespace korpel::machines {

// The name of `machine` whose bytes include `address` (a KERNAL entry, a
// vector, a variable, an I/O register), or null.
const MachineSymbol* FindSymbol(MachineId machine, std::uint16_t address);

// Whether `address` is an entry of the machine's KERNAL jump table or a
// well-known routine inside its ROMs: what a JSR or JMP may name.
bool IsEntry(MachineId machine, int address);

// The device comment of `machine` for `address`: the chip and the register
// it reaches ("VIA#2 Port A (GCR data)"), empty for none.
void LookupMachineComment(MachineId machine, int address, CommentText& out);

// The comment source of `machine`: the C64's own LookupDeviceComment for the
// C64, so that its listings stay as they were.
CommentSource MachineComments(MachineId machine);

// `comments` for a listing of `machine`: none stays none; the C64's own
// source (what the callers hand a listing when comments are on) becomes the
// machine's; any other source is kept.
CommentSource CommentsFor(MachineId machine, const CommentSource& comments);

}  // namespace korpel::machines
