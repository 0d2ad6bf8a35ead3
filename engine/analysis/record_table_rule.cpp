#include <algorithm>

#include "analysis/entry_rules.h"
#include "analysis/paired_store.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "analysis/table_dispatch.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kLookBack = 8;         // instructions
constexpr int kMostRecords = 128;
constexpr int kLongestRecord = 64;   // bytes

// The value Y holds when the instruction at `at` starts: an LDY #n before
// it, stepped by INY and DEY; -1 when not known.
int YAt(const CodeMap& map, std::int64_t at) {
    int step = 0;
    for (int i = 0; i < kLookBack; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) return -1;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (info.op == cpu::Op::INY) ++step;
        else if (info.op == cpu::Op::DEY) --step;
        else if (LoadedRegister(info) == 'Y') return (map.ImmediateAt(at) + step) & 0xFF;
        else if (MayWrite(info, 'Y')) return -1;
    }
    return -1;
}

// The store at `store` writes a byte read through a pointer: LDA (zp),Y
// just before it. The pointer and Y, or pointer -1.
struct PointerRead {
    int pointer = -1;
    int y = -1;
};

PointerRead ReadBefore(const CodeMap& map, std::int64_t store) {
    const std::int64_t load = PreviousInstruction(map, store);
    if (load < 0) return {};
    const cpu::OpcodeInfo& info = map.InfoAt(load);
    if (info.op != cpu::Op::LDA || info.mode != cpu::IndirectIndexed) return {};
    const int y = YAt(map, load);
    if (y < 0) return {};
    return {map.OperandAddress(load), y};
}

// Where the program points `pointer` with immediates (LDA #<t STA p LDA #>t
// STA p+1), and the constant it adds to it (LDA p CLC ADC #s STA p); -1
// each when not known.
void PointerWalk(const CodeMap& map, int pointer, int& base, int& stride) {
    base = stride = -1;
    for (const std::int64_t o : map.StoresTo(pointer)) {
        const StoredImmediate low = ImmediateStored(map, o);
        if (low.value >= 0 && base < 0) {
            const StoredImmediate high = NearbyStoredImmediate(map, o, pointer + 1);
            if (high.value >= 0) base = low.value | high.value << 8;
            continue;
        }
        const std::int64_t adc = PreviousInstruction(map, o);
        if (adc < 0 || map.InfoAt(adc).op != cpu::Op::ADC || map.InfoAt(adc).mode != cpu::Immediate) continue;
        const std::int64_t clc = PreviousInstruction(map, adc);
        const std::int64_t lda = clc >= 0 ? PreviousInstruction(map, clc) : -1;
        if (clc < 0 || map.InfoAt(clc).op != cpu::Op::CLC || lda < 0 || map.InfoAt(lda).op != cpu::Op::LDA ||
            map.OperandAddress(lda) != pointer)
            continue;
        if (stride < 0) stride = map.ImmediateAt(adc);
    }
}

// The byte of a record that ends the list: LDA (pointer),Y then BEQ (a
// $00 ends it) or CMP #v, BEQ. Offset -1 when the program tests none.
struct EndMark {
    int offset = -1;
    int value = 0;
};

EndMark EndOfRecords(const CodeMap& map, int pointer) {
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.op != cpu::Op::LDA || info.mode != cpu::IndirectIndexed || map.OperandAddress(o) != pointer) continue;
        const std::int64_t next = o + info.length;
        if (next >= map.Size() || map.RoleAt(next) != Role::Opcode) continue;
        const int y = YAt(map, o);
        if (y < 0) continue;
        if (map.InfoAt(next).op == cpu::Op::BEQ) return {y, 0};
        const std::int64_t branch = next + map.InfoAt(next).length;
        if (map.InfoAt(next).op == cpu::Op::CMP && map.InfoAt(next).mode == cpu::Immediate && branch < map.Size() &&
            map.RoleAt(branch) == Role::Opcode && map.InfoAt(branch).op == cpu::Op::BEQ)
            return {y, map.ImmediateAt(next)};
    }
    return {};
}

}  // namespace

std::vector<FoundEntry> RecordTableEntries(const CodeMap& map, std::span<const std::int64_t> fresh,
                                           std::vector<TableSlot>* slots) {
    std::vector<FoundEntry> entries;
    std::vector<int> walked;  // pointers whose records are taken already
    for (const std::int64_t store : fresh) {
        const cpu::OpcodeInfo& info = map.InfoAt(store);
        if (info.op != cpu::Op::STA || (info.mode != cpu::Absolute && info.mode != cpu::ZeroPage)) continue;
        const PointerRead lowRead = ReadBefore(map, store);
        if (lowRead.pointer < 0) continue;
        const int low = map.OperandAddress(store);
        if (!JumpsThrough(map, low)) continue;
        // The high byte from the same record, the next byte of it, stored
        // a few instructions on.
        bool paired = false;
        std::int64_t at = store + info.length;
        for (int i = 0; i < kLookBack && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
            const cpu::OpcodeInfo& next = map.InfoAt(at);
            if (next.op == cpu::Op::STA && map.OperandAddress(at) == low + 1) {
                const PointerRead highRead = ReadBefore(map, at);
                paired = highRead.pointer == lowRead.pointer && highRead.y == lowRead.y + 1;
                break;
            }
            if (next.flow != cpu::Flow::Next) break;
            at += next.length;
        }
        if (!paired) continue;
        const int key = lowRead.pointer << 8 | lowRead.y;
        if (std::find(walked.begin(), walked.end(), key) != walked.end()) continue;
        walked.push_back(key);
        int base, stride;
        PointerWalk(map, lowRead.pointer, base, stride);
        if (base < 0 || stride <= 0 || stride > kLongestRecord || lowRead.y + 1 >= stride) continue;
        const EndMark end = EndOfRecords(map, lowRead.pointer);
        for (int r = 0; r < kMostRecords; ++r) {
            if (end.offset >= 0) {
                const std::int64_t mark = map.OffsetOf(base + r * stride + end.offset);
                if (mark < 0 || map.Byte(mark) == end.value) break;
            }
            const std::int64_t word = map.OffsetOf(base + r * stride + lowRead.y);
            if (word < 0 || word + 1 >= map.Size()) break;
            if (map.RoleAt(word) == Role::Opcode || map.RoleAt(word) == Role::Operand ||
                map.RoleAt(word + 1) == Role::Opcode || map.RoleAt(word + 1) == Role::Operand)
                break;
            const int address = map.Byte(word) | map.Byte(word + 1) << 8;
            const std::int64_t entry = map.OffsetOf(address);
            // Without an end the program tests, each must read as a routine.
            if (end.offset >= 0 ? !DecodesAsCode(map, entry) : !TracedOrPlausible(map, entry)) break;
            if (slots && map.RoleAt(entry) == Role::Opcode)
                slots->push_back({word, 2, static_cast<std::uint16_t>(address)});
            entries.push_back({entry, -1, -1, 0});
        }
    }
    return entries;
}

}  // namespace korpel::analysis
