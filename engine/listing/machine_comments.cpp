#include "listing/machine_comments.h"

#include "c64/device_comments.h"
#include "machines/machine_names.h"

namespace korpel {

void LookupMachineComment(machines::MachineId machine, int address, CommentText& out) {
    out.Clear();
    if (const char* comment = machines::RegisterComment(machine, address)) {
        out.Append(comment);
        return;
    }
    for (const machines::MemoryRange& range : machines::MachineOf(machine).c64Comments)
        if (range.Holds(address)) LookupDeviceComment(address, out);
}

CommentSource MachineComments(machines::MachineId machine) {
    if (machine == machines::MachineId::C64) return LookupDeviceComment;
    return [machine](int address, CommentText& out) { LookupMachineComment(machine, address, out); };
}

CommentSource CommentsFor(machines::MachineId machine, const CommentSource& comments) {
    if (!comments || machine == machines::MachineId::C64) return comments;
    using Lookup = void (*)(int, CommentText&);
    const Lookup* plain = comments.target<Lookup>();
    if (plain == nullptr || *plain != &LookupDeviceComment) return comments;
    return MachineComments(machine);
}

}  // namespace korpel
