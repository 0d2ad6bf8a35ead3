#include "listing/machine_comments.h"

#include "c64/device_comments.h"
#include "machines/machine_names.h"

namespace korpel::listing {

void LookupMachineComment(machines::MachineId machine, int address, c64::CommentText& out) {
    out.Clear();
    if (const char* comment = machines::RegisterComment(machine, address)) {
        out.Append(comment);
        return;
    }
    for (const machines::MemoryRange& range : machines::MachineOf(machine).c64Comments)
        if (range.Holds(address)) c64::LookupDeviceComment(address, out);
}

c64::CommentSource MachineComments(machines::MachineId machine) {
    if (machine == machines::MachineId::C64) return c64::LookupDeviceComment;
    return [machine](int address, c64::CommentText& out) { LookupMachineComment(machine, address, out); };
}

c64::CommentSource CommentsFor(machines::MachineId machine, const c64::CommentSource& comments) {
    if (!comments || machine == machines::MachineId::C64) return comments;
    using Lookup = void (*)(int, c64::CommentText&);
    const Lookup* plain = comments.target<Lookup>();
    if (plain == nullptr || *plain != &c64::LookupDeviceComment) return comments;
    return MachineComments(machine);
}

}  // namespace korpel::listing
