#include "analysis/tracer.h"

#include <cstdio>
#include <string>

#include "analysis/inline_data_rule.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"
#include "text/address_text.h"

namespace korpel::analysis {

namespace {


// Whether the flow goes on to the next instruction.
bool FallsThrough(const cpu::OpcodeInfo& info) {
    return info.flow == cpu::Flow::Next || info.flow == cpu::Flow::Branch || info.flow == cpu::Flow::Call;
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
bool ReadsData(const cpu::OpcodeInfo& info) {
    if (info.access != cpu::MemoryAccess::Read || info.mode == cpu::IndexedIndirect || info.mode == cpu::IndirectIndexed)
        return false;
    return info.op != cpu::Op::BIT && info.op != cpu::Op::NOP && info.op != cpu::Op::LAS;
}

// Whether the instruction stores into the one address its operand names
// (no index: a rewritten operand is written at a fixed place).
bool WritesOperandAddress(const cpu::OpcodeInfo& info) {
    if (info.mode != cpu::Absolute && info.mode != cpu::ZeroPage) return false;
    return info.access == cpu::MemoryAccess::Write || info.access == cpu::MemoryAccess::ReadModifyWrite;
}

// Whether the indexed read at `offset` sits in a loop that counts its index
// down from a constant to 1 (LDX #n, the loop, DEX, BNE back): it then reads
// from the byte after the address its operand names (LDA tab-1,X).
bool CountsDownToOne(const CodeMap& map, std::int64_t offset, const cpu::OpcodeInfo& read) {
    constexpr int kLoopLength = 10;  // instructions after the read
    const cpu::Op step = read.mode == cpu::AbsoluteX ? cpu::Op::DEX : cpu::Op::DEY;
    const std::uint8_t load = read.mode == cpu::AbsoluteX ? 0xA2 : 0xA0;  // LDX #, LDY #
    std::int64_t at = offset + read.length;
    for (int i = 0; i < kLoopLength && map.Fits(at); ++i) {
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.op == step) {
            const std::int64_t branch = at + 1;
            if (!map.Fits(branch) || map.InfoAt(branch).op != cpu::Op::BNE) return false;
            const std::int64_t loop = map.OffsetOf(map.OperandAddress(branch));
            return loop >= 2 && loop <= offset && map.Byte(loop - 2) == load && map.Byte(loop - 1) >= 1;
        }
        if (info.flow != cpu::Flow::Next && info.flow != cpu::Flow::Call) return false;
        at += info.length;
    }
    return false;
}

// A store into `target`: when it rewrites the operand of a traced
// instruction that reads data, that read is a placeholder's, no evidence.
void NoteWrite(CodeMap& map, std::int64_t target) {
    if (map.RoleAt(target) != Role::Operand) {
        map.MarkWritten(target);
        return;
    }
    const std::int64_t rewritten = InstructionStart(map, target);
    const bool before = rewritten >= 0 && map.OperandWritten(rewritten);
    map.MarkWritten(target);
    if (rewritten < 0 || before || !ReadsData(map.InfoAt(rewritten))) return;
    if (const std::int64_t read = map.OffsetOf(map.OperandAddress(rewritten)); read >= 0) map.UnmarkRead(read);
}

// A path into the operand of BIT right after its opcode: the BIT is the
// skip trick (`!byte $2C` before LDA #1, `!byte $24` before SEC), whose
// first byte is data to the program's author and whose operand is the
// instruction the path enters. Where the bytes have that shape (for a path
// a rule guessed, not a branch or jump: BIT absolute before an immediate),
// the BIT's
// first byte becomes data and its operand free for the path; true then.
bool SplitSkipByte(CodeMap& map, std::int64_t offset, bool guessedStart) {
    const std::int64_t bit = offset - 1;
    if (bit < 0 || map.RoleAt(bit) != Role::Opcode) return false;
    const cpu::OpcodeInfo& skip = map.InfoAt(bit);
    if (skip.op != cpu::Op::BIT || !map.Fits(offset)) return false;
    const cpu::OpcodeInfo& inside = map.InfoAt(offset);
    if (!inside.documented || inside.length != skip.length - 1) return false;
    // A guessed path must find the usual shape: an immediate load skipped.
    const bool shape = skip.mode == cpu::Absolute
                           ? (inside.mode == cpu::Immediate || (!guessedStart && inside.mode != cpu::Relative))
                           : (inside.mode == cpu::Implied || inside.mode == cpu::Accumulator);
    if (!shape) return false;
    map.SetRole(bit, Role::Data);
    for (int k = 1; k < skip.length; ++k) map.SetRole(bit + k, Role::Unknown);
    map.Note(bit, "skips the next instruction (BIT)");
    return true;
}

}  // namespace

std::vector<std::int64_t> Trace(CodeMap& map, std::span<const std::int64_t> starts) {
    // What this trace marks is the tail it adds to the map's opcodes, in
    // the same order: copied out once at the end rather than grown alongside.
    const std::size_t before = map.Opcodes().size();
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
                if (SplitSkipByte(map, offset, map.Guessing() && from < 0)) continue;
                if (from >= 0)
                    map.Note(from, "goes into the instruction at " + text::FormatAddress(map.AddressOf(InstructionStart(map, offset))) +
                                       ", at " + text::FormatAddress(map.AddressOf(offset)));
                break;
            }
            if (role == Role::Data || map.ForceAt(offset) == Force::Data || !map.Fits(offset)) break;
            const cpu::OpcodeInfo& info = map.InfoAt(offset);
            if (map.Guessing() && !info.documented) break;  // guessed code: only documented opcodes
            const std::int64_t taken = FirstTakenByte(map, offset, info.length);
            if (taken >= 0) {
                if (map.RoleAt(taken) == Role::Opcode)
                    map.Note(offset, "overlaps the instruction at " + text::FormatAddress(map.AddressOf(taken)) + ": taken as data");
                break;
            }
            map.SetRole(offset, Role::Opcode);
            // At most two operand bytes, set one by one (as a loop this
            // becomes a call per instruction).
            if (info.length > 1) map.SetRole(offset + 1, Role::Operand);
            if (info.length > 2) map.SetRole(offset + 2, Role::Operand);
            map.AddOpcode(offset);
            if ((info.mode == cpu::ZeroPage || info.mode == cpu::Absolute) && StoredRegister(info) != 0)
                map.NoteStore(map.OperandAddress(offset), offset);
            if (info.op == cpu::Op::JMP && info.mode == cpu::Indirect) map.NoteIndirectJump(map.OperandAddress(offset));

            const int target = map.OperandAddress(offset);
            // An operand the program rewrites is a placeholder: where it
            // points tells nothing.
            const bool placeholder = map.OperandWritten(offset);
            if (const std::int64_t named = map.OffsetOf(target); named >= 0) {
                const bool reads = ReadsData(info) && !placeholder;
                // A loop counting down to 1 reads its table from the byte
                // after the one named: that byte starts the table.
                if (reads && (info.mode == cpu::AbsoluteX || info.mode == cpu::AbsoluteY) && named + 1 < map.Size() &&
                    CountsDownToOne(map, offset, info)) {
                    map.MarkNamed(named + 1);
                    map.MarkRead(named + 1);
                } else {
                    map.MarkNamed(named);
                }
                if (reads) map.MarkRead(named);
                if (WritesOperandAddress(info)) NoteWrite(map, named);
            }
            const bool isJsr = info.flow == cpu::Flow::Call;
            // A JMP or JSR whose operand the program rewrites is a
            // placeholder: its target is no evidence of code. (Where the
            // opcode is stored into or read too, the bytes are variables
            // laid over code that ran before: cc65's ONCE under its BSS.)
            const bool rewritable = info.HasTarget() && info.flow != cpu::Flow::Branch && !map.MayBeAccessed(offset) &&
                                    (map.MayBeRewritten(offset + 1) || map.MayBeRewritten(offset + 2));
            if (info.HasTarget()) {
                const std::int64_t to = map.OffsetOf(target);
                if (to >= 0 && !rewritable) pending.emplace_back(to, offset);
                if (to >= 0 && rewritable) map.MarkNoGuess(to);
            }
            if (!FallsThrough(info)) break;
            from = offset;
            offset += info.length;
            if (isJsr && !rewritable) {
                const std::int64_t routine = map.OffsetOf(target);
                if (routine >= 0 && PullsReturnAddress(map, routine)) {
                    const std::int64_t end = InlineDataEnd(map, offset, InlineShapeOf(map, routine), routine);
                    if (end > offset) {
                        for (std::int64_t o = offset; o < end; ++o) map.SetRole(o, Role::Data);
                        map.Note(offset, "inline data read by the routine at " + text::FormatAddress(target));
                        offset = end;
                    }
                }
            }
        }
    }
    return std::vector<std::int64_t>(map.Opcodes().begin() + static_cast<std::ptrdiff_t>(before), map.Opcodes().end());
}

}  // namespace korpel::analysis
