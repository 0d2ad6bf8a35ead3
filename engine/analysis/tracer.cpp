#include "analysis/tracer.h"

#include <cstdio>
#include <string>

#include "analysis/inline_data_rule.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

std::string Hex4(int address) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", address & 0xFFFF);
    return text;
}


// Whether the flow goes on to the next instruction.
bool FallsThrough(const OpcodeInfo& info) {
    return info.flow == Flow::Next || info.flow == Flow::Branch || info.flow == Flow::Call;
}

// Whether the bytes of an instruction at `offset` are all free for it.
std::int64_t FirstTakenByte(const CodeMap& map, std::int64_t offset, int length) {
    for (std::int64_t o = offset; o < offset + length; ++o)
        if (map.RoleAt(o) != Role::Unknown || map.ForceAt(o) == Force::Data) return o;
    return -1;
}

// Whether the instruction reads the memory its operand names as data. The
// indirect modes name a pointer, not the data. BIT and the NOPs that read
// are the common way to skip the next two bytes, so what they read says
// nothing; LAS is too rare to go by.
bool ReadsData(const OpcodeInfo& info) {
    if (info.access != MemoryAccess::Read || info.mode == IndexedIndirect || info.mode == IndirectIndexed)
        return false;
    return info.op != Op::BIT && info.op != Op::NOP && info.op != Op::LAS;
}

}  // namespace

std::vector<std::int64_t> Trace(CodeMap& map, std::span<const std::int64_t> starts) {
    std::vector<std::int64_t> marked;
    // Pending paths: where each begins and the instruction that leads there
    // (-1 for a start).
    std::vector<std::pair<std::int64_t, std::int64_t>> pending;
    pending.reserve(starts.size());
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) pending.emplace_back(*it, -1);

    while (!pending.empty()) {
        auto [offset, from] = pending.back();
        pending.pop_back();
        while (offset >= 0 && offset < map.Size()) {
            const Role role = map.RoleAt(offset);
            if (role == Role::Opcode) break;  // joins a path already taken
            if (role == Role::Operand) {
                if (from >= 0)
                    map.Note(from, "goes into the instruction at " + Hex4(map.AddressOf(InstructionStart(map, offset))) +
                                       ", at " + Hex4(map.AddressOf(offset)));
                break;
            }
            if (role == Role::Data || map.ForceAt(offset) == Force::Data || !map.Fits(offset)) break;
            const OpcodeInfo& info = map.InfoAt(offset);
            const std::int64_t taken = FirstTakenByte(map, offset, info.length);
            if (taken >= 0) {
                if (map.RoleAt(taken) == Role::Opcode)
                    map.Note(offset, "overlaps the instruction at " + Hex4(map.AddressOf(taken)) + ": taken as data");
                break;
            }
            map.SetRole(offset, Role::Opcode);
            for (int k = 1; k < info.length; ++k) map.SetRole(offset + k, Role::Operand);
            marked.push_back(offset);

            const int target = map.OperandAddress(offset);
            if (const std::int64_t named = map.OffsetOf(target); named >= 0) {
                map.MarkNamed(named);
                if (ReadsData(info)) map.MarkRead(named);
            }
            const bool isJsr = info.flow == Flow::Call;
            if (info.HasTarget()) {
                const std::int64_t to = map.OffsetOf(target);
                if (to >= 0) pending.emplace_back(to, offset);
            }
            if (!FallsThrough(info)) break;
            from = offset;
            offset += info.length;
            if (isJsr) {
                const std::int64_t routine = map.OffsetOf(target);
                if (routine >= 0 && PullsReturnAddress(map, routine)) {
                    const std::int64_t end = InlineDataEnd(map, offset);
                    if (end >= 0) {
                        for (std::int64_t o = offset; o < end; ++o) map.SetRole(o, Role::Data);
                        map.Note(offset, "inline data read by the routine at " + Hex4(target));
                        offset = end;
                    }
                }
            }
        }
    }
    return marked;
}

}  // namespace korpel::analysis
