#include "analysis/copy_rule.h"

#include <algorithm>

#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kPage = 256;       // an index register's reach
constexpr int kLoopWindow = 8;   // instructions from the store to the branch back

struct Copy {
    int delta;                   // destination minus source
    std::int64_t source;         // body offset
    std::int64_t reach;          // bytes the loop may copy
};

bool Indexed(cpu::AddressingMode mode) { return mode == cpu::AbsoluteX || mode == cpu::AbsoluteY; }

// Whether the instructions after the store step the index register and
// branch back to the load or before it; with `pageStep`, also whether they
// step that zero-page byte (INC ptr+1: the next page).
bool LoopsBack(const CodeMap& map, std::int64_t load, std::int64_t store, char reg, int pageByte = -1,
               bool* pageStep = nullptr) {
    bool stepped = false, loops = false;
    std::int64_t at = store + map.InfoAt(store).length;
    for (int i = 0; i < kLoopWindow && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        const bool steps = reg == 'X' ? (info.op == cpu::Op::INX || info.op == cpu::Op::DEX)
                                      : (info.op == cpu::Op::INY || info.op == cpu::Op::DEY);
        stepped = stepped || steps;
        if (pageStep && info.op == cpu::Op::INC && info.mode == cpu::ZeroPage && map.OperandAddress(at) == pageByte)
            *pageStep = true;
        if (info.IsBranch()) {
            const std::int64_t to = map.OffsetOf(map.OperandAddress(at));
            if (stepped && to >= 0 && to <= load) {
                // The page step follows the inner loop's branch.
                if (!pageStep) return true;
                loops = true;
            }
        }
        if (info.op == cpu::Op::JMP || info.op == cpu::Op::RTS || info.op == cpu::Op::RTI) return loops;
        at += info.length;
    }
    return loops;
}

// The value each zero-page byte gets from an immediate store in the traced
// code (LDA #$00 STA $FB), -1 where none is known or two differ.
std::vector<int> ZeroPageConstants(const CodeMap& map) {
    std::vector<int> values(256, -1);
    std::vector<bool> conflict(256, false);
    for (const std::int64_t at : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        const char reg = StoredRegister(info);
        if (reg == 0 || info.mode != cpu::ZeroPage) continue;
        const int zp = map.OperandAddress(at);
        const int value = ImmediateInRegister(map, at, reg);
        if (value < 0 || (values[zp] >= 0 && values[zp] != value)) conflict[zp] = true;
        values[zp] = value;
    }
    for (int zp = 0; zp < 256; ++zp)
        if (conflict[zp]) values[zp] = -1;
    return values;
}

// The address a zero-page pointer holds, or -1.
int Word(const std::vector<int>& values, int zp) {
    return values[zp] < 0 || values[zp + 1] < 0 ? -1 : values[zp] | values[zp + 1] << 8;
}

}  // namespace

std::vector<CopiedBlock> CopiedBlocks(const CodeMap& map) {
    std::vector<Copy> copies;
    const std::int64_t bodyEnd = map.LoadAddress() + map.Size();
    for (const std::int64_t store : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(store);
        if (info.op != cpu::Op::STA || !Indexed(info.mode)) continue;
        const std::int64_t load = PreviousInstruction(map, store);
        if (load < 0 || map.InfoAt(load).op != cpu::Op::LDA || map.InfoAt(load).mode != info.mode) continue;
        const std::int64_t source = map.OffsetOf(map.OperandAddress(load));
        const int destination = map.OperandAddress(store);
        if (source < 0 || destination < 0) continue;
        // The whole reach of the destination lies outside the body.
        if (!(destination + kPage <= map.LoadAddress() || destination >= bodyEnd)) continue;
        if (!LoopsBack(map, load, store, info.mode == cpu::AbsoluteX ? 'X' : 'Y')) continue;
        copies.push_back({destination - map.AddressOf(source), source, kPage});
    }
    // The same through two zero-page pointers set from immediates (LDA
    // (src),Y STA (dst),Y): one page, or page after page where the loop
    // steps the source pointer's high byte.
    const std::vector<int> pointers = ZeroPageConstants(map);
    for (const std::int64_t store : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(store);
        if (info.op != cpu::Op::STA || info.mode != cpu::IndirectIndexed) continue;
        const std::int64_t load = PreviousInstruction(map, store);
        if (load < 0 || map.InfoAt(load).op != cpu::Op::LDA || map.InfoAt(load).mode != cpu::IndirectIndexed) continue;
        const int from = map.OperandAddress(load), to = map.OperandAddress(store);
        if (from > 0xFE || to > 0xFE) continue;
        const int sourceAddress = Word(pointers, from), destination = Word(pointers, to);
        const std::int64_t source = map.OffsetOf(sourceAddress);
        if (source < 0 || destination < 0) continue;
        if (!(destination + kPage <= map.LoadAddress() || destination >= bodyEnd)) continue;
        bool pages = false;
        if (!LoopsBack(map, load, store, 'Y', from + 1, &pages)) continue;
        copies.push_back({destination - sourceAddress, source, pages ? map.Size() - source : kPage});
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return a.delta != b.delta ? a.delta < b.delta : a.source < b.source; });

    std::vector<CopiedBlock> blocks;
    for (std::size_t i = 0; i < copies.size();) {
        // Pages copied with the same distance, one after the other, are one
        // reach.
        const int delta = copies[i].delta;
        std::int64_t first = copies[i].source, end = std::min(map.Size(), first + copies[i].reach);
        std::size_t j = i + 1;
        for (; j < copies.size() && copies[j].delta == delta && copies[j].source <= end; ++j)
            end = std::max(end, std::min(map.Size(), copies[j].source + copies[j].reach));
        i = j;
        // The block: the undecided bytes from the first copied one on.
        while (first < end && map.RoleAt(first) != Role::Unknown) ++first;
        std::int64_t last = first;
        while (last < end && map.RoleAt(last) == Role::Unknown && map.ForceAt(last) != Force::Code) ++last;
        if (last < end && map.ForceAt(last) == Force::Code) continue;
        if (last - first < 1) continue;
        const int run = map.AddressOf(first) + delta;
        if (run < 0 || run + (last - first) > 0x10000) continue;
        if (!(run + (last - first) <= map.LoadAddress() || run >= bodyEnd)) continue;
        if (!blocks.empty() && blocks.back().offset + blocks.back().length > first) continue;
        CopiedBlock block{first, last - first, run, {}};
        // Traced code must go there.
        for (const std::int64_t o : map.Opcodes()) {
            const cpu::OpcodeInfo& jump = map.InfoAt(o);
            if (jump.mode != cpu::Absolute || !(jump.op == cpu::Op::JMP || jump.op == cpu::Op::JSR)) continue;
            const int target = map.OperandAddress(o);
            if (target >= run && target < run + block.length) block.entries.push_back(target - run);
        }
        std::sort(block.entries.begin(), block.entries.end());
        block.entries.erase(std::unique(block.entries.begin(), block.entries.end()), block.entries.end());
        if (!block.entries.empty()) blocks.push_back(std::move(block));
    }
    std::sort(blocks.begin(), blocks.end(), [](const CopiedBlock& a, const CopiedBlock& b) { return a.offset < b.offset; });
    // Sorted by distance first: drop any that overlap once in body order.
    // Nor may two run in the same place: their names would clash.
    std::vector<CopiedBlock> kept;
    for (CopiedBlock& b : blocks) {
        if (!kept.empty() && kept.back().offset + kept.back().length > b.offset) continue;
        const bool clash = std::any_of(kept.begin(), kept.end(), [&](const CopiedBlock& k) {
            return b.runAddress < k.runAddress + k.length && k.runAddress < b.runAddress + b.length;
        });
        if (!clash) kept.push_back(std::move(b));
    }
    return kept;
}

}  // namespace korpel::analysis
