#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "machines/machines.h"

namespace korpel::analysis {

// What the analysis has decided about one byte of the body.
enum class Role : std::uint8_t {
    Unknown,  // not decided yet; data at the end
    Opcode,   // first byte of an instruction
    Operand,  // a later byte of an instruction
    Data,     // decided data (a hint, inline data, the BASIC part)
};

// What a hint forces on a byte.
enum class Force : std::uint8_t { None, Code, Data };

// The working state of one analysis: the part of the body that lies within
// one 16-bit address space, and a role per byte.
class CodeMap {
public:
    CodeMap(std::span<const std::uint8_t> body, int loadAddress, bool undocumented);

    std::int64_t Size() const { return static_cast<std::int64_t>(body_.size()); }
    int LoadAddress() const { return load_; }
    // The machine the program is for: its ROMs, vectors and screen.
    const machines::Machine& Machine() const { return *machine_; }
    void SetMachine(const machines::Machine& machine) { machine_ = &machine; }
    std::uint8_t Byte(std::int64_t offset) const { return body_[static_cast<std::size_t>(offset)]; }
    std::span<const std::uint8_t> Bytes() const { return body_; }
    int AddressOf(std::int64_t offset) const { return load_ + static_cast<int>(offset); }
    // The offset of an address, or -1 when the body does not hold it.
    std::int64_t OffsetOf(int address) const {
        const std::int64_t offset = static_cast<std::int64_t>(address) - load_;
        return offset >= 0 && offset < Size() ? offset : -1;
    }

    Role RoleAt(std::int64_t offset) const { return role_[static_cast<std::size_t>(offset)]; }
    // The first undecided byte at or after `offset`, or Size(): the scans
    // for undecided stretches pass the decided ones in one move.
    std::int64_t NextUnknown(std::int64_t offset) const {
        if (offset >= Size()) return Size();
        static_assert(static_cast<int>(Role::Unknown) == 0);
        const void* at = std::memchr(role_.data() + offset, 0, static_cast<std::size_t>(Size() - offset));
        return at == nullptr ? Size() : static_cast<const Role*>(at) - role_.data();
    }
    // The offsets of every opcode traced so far, in the order they were
    // traced: the scans over the code visit these rather than every byte.
    const std::vector<std::int64_t>& Opcodes() const { return opcodes_; }
    void AddOpcode(std::int64_t offset) { opcodes_.push_back(offset); }
    // The traced stores, absolute or zero page, noted as they are traced
    // (the address each names); and the offsets of those into `address`, in
    // offset order: the rules that ask this each round looked at every
    // opcode again.
    void NoteStore(int address, std::int64_t offset) { stores_.emplace_back(address, offset); }
    std::vector<std::int64_t> StoresTo(int address) const;
    // The pointers of the JMP (pointer) instructions traced so far.
    void NoteIndirectJump(int pointer) { indirectPointers_.push_back(pointer); }
    const std::vector<int>& IndirectPointers() const { return indirectPointers_; }
    void SetRole(std::int64_t offset, Role role) { role_[static_cast<std::size_t>(offset)] = role; }
    Force ForceAt(std::int64_t offset) const { return force_[static_cast<std::size_t>(offset)]; }
    void SetForce(std::int64_t offset, Force force) { force_[static_cast<std::size_t>(offset)] = force; }

    // The opcode entry of the byte at `offset`.
    const cpu::OpcodeInfo& InfoAt(std::int64_t offset) const { return decode_[Byte(offset)]; }
    // Whether a whole instruction starts at `offset` inside the body.
    bool Fits(std::int64_t offset) const {
        if (offset < 0 || offset >= Size()) return false;
        const cpu::OpcodeInfo& info = InfoAt(offset);
        return info.IsInstruction() && offset + info.length <= Size();
    }
    // The 16-bit address the operand of the instruction at `offset` names
    // (a branch's target), or -1 for none.
    // (As cpu::OperandAddress of the opcode's mode, with the kind of value
    // found in one look per opcode: every rule asks this of every opcode.)
    int OperandAddress(std::int64_t offset) const {
        const std::uint8_t opcode = Byte(offset);
        const cpu::OperandValue kind = addressKind_[opcode];
        if (kind == cpu::OperandValue::None || offset + decode_[opcode].length > Size()) return -1;
        const std::uint8_t low = Byte(offset + 1);
        if (kind == cpu::OperandValue::BranchTarget) return cpu::BranchTarget(AddressOf(offset), low);
        if (kind == cpu::OperandValue::Byte) return low;
        return low | (decode_[opcode].length > 2 ? Byte(offset + 2) : 0) << 8;
    }
    // The immediate operand at `offset`, or -1 when the instruction has none.
    int ImmediateAt(std::int64_t offset) const;

    // Bytes some instruction reads as data (LDA $C100,X and the like), and
    // bytes that a traced operand or a pair of immediates names at all.
    // Reads are counted per byte, so that a read whose instruction turns out
    // to be rewritten (its operand a placeholder) can be taken back.
    void MarkRead(std::int64_t offset) {
        std::uint8_t& count = read_[static_cast<std::size_t>(offset)];
        if (count < 255) ++count;
    }
    void UnmarkRead(std::int64_t offset) {
        std::uint8_t& count = read_[static_cast<std::size_t>(offset)];
        if (count > 0 && count < 255) --count;
    }
    bool IsRead(std::int64_t offset) const { return read_[static_cast<std::size_t>(offset)] != 0; }
    // Bytes a traced instruction stores into (STA $C012, INC $C012; not
    // indexed): an operand among them is rewritten by the program itself.
    void MarkWritten(std::int64_t offset) { written_[static_cast<std::size_t>(offset)] = 1; }
    bool IsWritten(std::int64_t offset) const { return written_[static_cast<std::size_t>(offset)] != 0; }
    // Whether some STA, STX or STY absolute anywhere in the body's bytes,
    // traced or not, names the byte, and no instruction there reads it
    // (LDA, INC, CMP and the like, absolute): an operand there is a
    // placeholder the program rewrites before it runs, not a variable laid
    // over code that ran once.
    bool MayBeRewritten(std::int64_t offset) const { return storeTargets_[static_cast<std::size_t>(offset)] == kStored; }
    // Whether any such store or read names the byte.
    bool MayBeAccessed(std::int64_t offset) const { return storeTargets_[static_cast<std::size_t>(offset)] != 0; }
    // Whether the instruction at `offset` has an operand byte that the
    // program rewrites.
    bool OperandWritten(std::int64_t offset) const {
        const int length = InfoAt(offset).length;
        for (int k = 1; k < length && offset + k < Size(); ++k)
            if (IsWritten(offset + k)) return true;
        return false;
    }

    // Whether traces now start from rules' guesses rather than from entries
    // the program or the user makes certain: an undocumented opcode is then
    // no code.
    void SetGuessing(bool guessing) { guessing_ = guessing; }
    bool Guessing() const { return guessing_; }
    void MarkNamed(std::int64_t offset) { named_[static_cast<std::size_t>(offset)] |= kNamed; }
    bool IsNamed(std::int64_t offset) const { return (named_[static_cast<std::size_t>(offset)] & kNamed) != 0; }
    // Bytes the program names in a way that says they are no routine to
    // guess at: a variable a pointer is set to, the old target of a JMP or
    // JSR the program rewrites. A stretch starting there is no clean run.
    void MarkNoGuess(std::int64_t offset) { named_[static_cast<std::size_t>(offset)] |= kNoGuess; }
    bool NoGuess(std::int64_t offset) const { return (named_[static_cast<std::size_t>(offset)] & kNoGuess) != 0; }

    // Addresses the rules found in operands or tables: they get labels. An
    // immediate that is one byte of such an address is kept, to be written
    // as the label's byte.
    struct ImmediatePointer {
        int address = 0;   // the code it points at
        bool high = false; // the high byte (else the low)
        int delta = 0;     // what the program adds to it (-1 for an RTS's target)
    };
    void MarkPointedAt(std::int64_t offset) { pointedAt_.push_back(offset); }
    // The routines found stored into an IRQ vector ($0314 or $FFFE), in the
    // order found.
    void NoteInterrupt(std::int64_t offset) { interrupts_.push_back(offset); }
    const std::vector<std::int64_t>& Interrupts() const { return interrupts_; }
    // The routines found stored into any of the machine's vectors (IRQ, BRK,
    // NMI, reset), in the order found: the handlers a routine list names.
    void NoteHandler(std::int64_t offset) { handlers_.push_back(offset); }
    const std::vector<std::int64_t>& Handlers() const { return handlers_; }
    const std::vector<std::int64_t>& PointedAt() const { return pointedAt_; }
    void SetImmediatePointer(std::int64_t load, ImmediatePointer pointer) { immediates_[load] = pointer; }
    const std::map<std::int64_t, ImmediatePointer>& ImmediatePointers() const { return immediates_; }
    // The same for a byte of a split table of code addresses.
    void SetTablePointer(std::int64_t byte, ImmediatePointer pointer) { tableBytes_[byte] = pointer; }
    const std::map<std::int64_t, ImmediatePointer>& TablePointers() const { return tableBytes_; }

    // Notes for the listing, by the offset of the item they belong to.
    void Note(std::int64_t offset, std::string text);
    const std::map<std::int64_t, std::string>& Notes() const { return notes_; }

private:
    std::span<const std::uint8_t> body_;
    int load_;
    bool undocumented_;
    const machines::Machine* machine_ = &machines::MachineOf(machines::MachineId::C64);
    const cpu::OpcodeInfo* decode_;  // the decoder's 256 entries for this opcode set
    // Per opcode, what its operand's address is made of: None where it
    // names none (no instruction, implied, accumulator, immediate, or no
    // operand bytes).
    cpu::OperandValue addressKind_[256];
    std::vector<Role> role_;
    std::vector<Force> force_;
    std::vector<std::uint8_t> read_;   // flags, a byte each: a bit vector costs
    std::vector<std::uint8_t> named_;  // more in the per-byte scans; kNamed, kNoGuess
    static constexpr std::uint8_t kNamed = 1, kNoGuess = 2;
    std::vector<std::uint8_t> written_;
    std::vector<std::uint8_t> storeTargets_;  // bit 0 stored into, bit 1 read
    static constexpr std::uint8_t kStored = 1, kReadToo = 2;
    std::vector<std::int64_t> opcodes_;
    std::vector<std::pair<int, std::int64_t>> stores_;  // in the order traced
    std::vector<int> indirectPointers_;
    bool guessing_ = false;
    std::map<std::int64_t, std::string> notes_;
    std::vector<std::int64_t> pointedAt_;
    std::vector<std::int64_t> interrupts_;
    std::vector<std::int64_t> handlers_;
    std::map<std::int64_t, ImmediatePointer> immediates_;
    std::map<std::int64_t, ImmediatePointer> tableBytes_;
};

// The offset of the opcode of the instruction that holds `offset`, or -1
// when the byte is no part of an instruction.
std::int64_t InstructionStart(const CodeMap& map, std::int64_t offset);

}  // namespace korpel::analysis
