#pragma once

#include "c64/comment_source.h"
#include "machines/machines.h"

namespace korpel::listing {

// The device comment of `machine` for `address`: its chips' registers
// (engine/machines), and the C64's VIC-II, SID and CIAs with their mirrors
// (engine/c64's table) where the machine carries them; empty for none.
void LookupMachineComment(machines::MachineId machine, int address, c64::CommentText& out);

// The comment source of `machine`: the C64's own LookupDeviceComment for the
// C64, so that its listings stay as they were.
c64::CommentSource MachineComments(machines::MachineId machine);

// `comments` for a listing of `machine`: none stays none; the C64's own
// source (what the callers hand a listing when comments are on) becomes the
// machine's; any other source is kept.
c64::CommentSource CommentsFor(machines::MachineId machine, const c64::CommentSource& comments);

}  // namespace korpel::listing
