#include "analysis/entry_rules.h"
#include "analysis/paired_store.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "analysis/table_dispatch.h"
#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"

namespace korpel::analysis {

namespace {

// Entries taken from a table whose length nothing bounds: each must read
// as a routine, and no more than this many.
constexpr int kLongestUnguarded = 64;

// Where the offset goes.
enum class Destination { None, Vector, Operand, Branch };

// The value a store writes, when it is a table byte plus a constant:
// LDA tab,X, with CLC and ADC #k around it.
struct OffsetLoad {
    int table = -1;
    cpu::AddressingMode mode = cpu::Implied;
    std::int64_t load = -1;
    int add = 0;
    bool added = false;  // an ADC after a CLC: its carry goes into the high byte's ADC
};

OffsetLoad OffsetBefore(const CodeMap& map, std::int64_t store) {
    OffsetLoad found;
    std::int64_t at = PreviousInstruction(map, store);
    bool clear = false;
    if (at >= 0 && map.InfoAt(at).op == cpu::Op::ADC && map.InfoAt(at).mode == cpu::Immediate) {
        found.add = map.ImmediateAt(at);
        found.added = true;
        at = PreviousInstruction(map, at);
        if (at >= 0 && map.InfoAt(at).op == cpu::Op::CLC) {
            clear = true;
            at = PreviousInstruction(map, at);
        }
    }
    if (at < 0) return {};
    found.table = IndexedLoad(map, at, found.mode);
    if (found.table < 0) return {};
    found.load = at;
    if (found.added && !clear) {
        const std::int64_t before = PreviousInstruction(map, at);
        if (before < 0 || map.InfoAt(before).op != cpu::Op::CLC) return {};  // the carry is not known
    }
    return found;
}

// The high byte stored next to `store` into `address`: an immediate, or an
// immediate plus a constant and the low byte's carry (LDA #>base, ADC #0).
struct HighByte {
    int value = -1;
    bool carry = false;  // the low byte's carry is added
};

HighByte HighStoredNear(const CodeMap& map, std::int64_t store, int address) {
    const StoredImmediate plain = NearbyStoredImmediate(map, store, address);
    if (plain.value >= 0) return {plain.value, false};
    // LDA #h, ADC #c, STA address, within a few instructions after the low store.
    std::int64_t at = store + map.InfoAt(store).length;
    for (int i = 0; i < 6 && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i, at += map.InfoAt(at).length) {
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.op != cpu::Op::STA || map.OperandAddress(at) != address) continue;
        const std::int64_t adc = PreviousInstruction(map, at);
        if (adc < 0 || map.InfoAt(adc).op != cpu::Op::ADC || map.InfoAt(adc).mode != cpu::Immediate) return {};
        const std::int64_t lda = PreviousInstruction(map, adc);
        if (lda < 0 || LoadedRegister(map.InfoAt(lda)) != 'A') return {};
        return {(map.ImmediateAt(lda) + map.ImmediateAt(adc)) & 0xFF, true};
    }
    return {};
}

}  // namespace

std::vector<FoundEntry> OffsetTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh) {
    std::vector<FoundEntry> entries;
    for (const std::int64_t store : fresh) {
        const cpu::OpcodeInfo& info = map.InfoAt(store);
        if (info.op != cpu::Op::STA || (info.mode != cpu::Absolute && info.mode != cpu::ZeroPage)) continue;
        const int target = map.OperandAddress(store);
        const std::int64_t before = map.OffsetOf(target - 1);
        Destination destination = Destination::None;
        if (before >= 0 && map.RoleAt(before) == Role::Opcode) {
            const cpu::OpcodeInfo& rewritten = map.InfoAt(before);
            if (rewritten.IsBranch()) destination = Destination::Branch;
            else if (rewritten.mode == cpu::Absolute && (rewritten.op == cpu::Op::JMP || rewritten.op == cpu::Op::JSR))
                destination = Destination::Operand;
        }
        if (destination == Destination::None && JumpsThrough(map, target)) destination = Destination::Vector;
        if (destination == Destination::None) continue;
        const OffsetLoad offset = OffsetBefore(map, store);
        if (offset.table < 0) continue;
        HighByte high;
        if (destination != Destination::Branch) {
            high = HighStoredNear(map, store, target + 1);
            if (high.value < 0) {
                // The high byte nobody stores: the operand's own, or the
                // vector's as loaded.
                const std::int64_t h = map.OffsetOf(target + 1);
                if (h < 0 || map.IsWritten(h)) continue;
                high.value = map.Byte(h);
            }
            if (high.carry && !offset.added) high.carry = false;
        } else if (offset.added) {
            continue;
        }
        const IndexRange range = GuardedIndices(map, offset.load, offset.mode);
        const bool guarded = range.end < kLongestTable;
        const int end = guarded ? range.end : std::min(range.end, range.first + kLongestUnguarded);
        for (int i = range.first; i < end; ++i) {
            const std::int64_t slot = map.OffsetOf(offset.table + i);
            if (slot < 0 || map.RoleAt(slot) == Role::Opcode || map.RoleAt(slot) == Role::Operand) break;
            if (i > range.first && map.IsNamed(slot)) break;
            const int sum = map.Byte(slot) + offset.add;
            int address;
            if (destination == Destination::Branch) {
                address = cpu::BranchTarget(map.AddressOf(before), static_cast<std::uint8_t>(sum));
            } else {
                address = ((high.value + (high.carry && sum > 0xFF ? 1 : 0)) << 8 | (sum & 0xFF)) & 0xFFFF;
            }
            const std::int64_t entry = map.OffsetOf(address);
            if (guarded ? !DecodesAsCode(map, entry) : !TracedOrPlausible(map, entry)) break;
            entries.push_back({entry, -1, -1, 0});
        }
    }
    return entries;
}

}  // namespace korpel::analysis
