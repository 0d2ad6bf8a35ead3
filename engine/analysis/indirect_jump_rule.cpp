#include "analysis/indirect_jump_rule.h"

#include <algorithm>
#include <map>

#include "analysis/paired_store.h"
#include "analysis/plausible_code.h"
#include "analysis/register_values.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

struct JumpVector {
    int low = 0;
    int high = 0;
    bool operator<(const JumpVector& o) const { return low < o.low; }
    bool operator==(const JumpVector& o) const { return low == o.low; }
};

// The traced writes into one byte of a vector.
struct Writes {
    std::vector<StoredImmediate> known;  // plain stores of an immediate
    bool unknown = false;                // any other write
};

// The vectors of every traced JMP (vector).
std::vector<JumpVector> JumpVectors(const CodeMap& map) {
    std::vector<JumpVector> vectors;
    for (const int vector : map.IndirectPointers()) {
        // The 6502 takes the high byte from the start of the same page when
        // the vector's low byte is at $xxFF.
        vectors.push_back({vector, (vector & 0xFF00) | ((vector + 1) & 0xFF)});
    }
    std::sort(vectors.begin(), vectors.end());
    vectors.erase(std::unique(vectors.begin(), vectors.end()), vectors.end());
    return vectors;
}

// The traced writes into the vectors' bytes, by address. A write is one to
// the one address the operand names (STA $FB, INC $C000); an indexed store
// is not taken to reach a vector.
std::map<int, Writes> WritesInto(const CodeMap& map, const std::vector<JumpVector>& vectors) {
    std::vector<int> bytes;
    for (const JumpVector& v : vectors) {
        bytes.push_back(v.low);
        bytes.push_back(v.high);
    }
    std::sort(bytes.begin(), bytes.end());
    std::map<int, Writes> writes;
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.mode != cpu::Absolute && info.mode != cpu::ZeroPage) continue;
        if (info.access != cpu::MemoryAccess::Write && info.access != cpu::MemoryAccess::ReadModifyWrite) continue;
        const int address = map.OperandAddress(o);
        if (!std::binary_search(bytes.begin(), bytes.end(), address)) continue;
        const StoredImmediate stored = ImmediateStored(map, o);
        Writes& w = writes[address];
        if (stored.value < 0)
            w.unknown = true;
        else
            w.known.push_back(stored);
    }
    return writes;
}

// The one value a vector byte holds wherever the jump may read it, with
// the loads that put it there; value -1 when it may hold more than one or
// is not known.
struct SoleValue {
    int value = -1;
    std::vector<std::int64_t> loads;
};

SoleValue SoleValueOf(const CodeMap& map, const Writes* writes, int address) {
    SoleValue sole;
    if (!writes) {
        const std::int64_t at = map.OffsetOf(address);
        if (at >= 0) sole.value = map.Byte(at);
        return sole;
    }
    for (const StoredImmediate& s : writes->known) {
        if (sole.value >= 0 && sole.value != s.value) return {};
        sole.value = s.value;
        sole.loads.push_back(s.load);
    }
    return sole;
}

}  // namespace

std::vector<FoundEntry> IndirectJumpEntries(CodeMap& map) {
    std::vector<FoundEntry> entries;
    const std::vector<JumpVector> vectors = JumpVectors(map);
    if (vectors.empty()) return entries;
    const std::map<int, Writes> writes = WritesInto(map, vectors);
    auto writesOf = [&](int address) -> const Writes* {
        const auto it = writes.find(address);
        return it == writes.end() ? nullptr : &it->second;
    };
    auto consider = [&](int lo, int hi, std::int64_t loLoad, std::int64_t hiLoad) {
        const std::int64_t entry = map.OffsetOf(lo | hi << 8);
        if (entry < 0) return;
        if (map.RoleAt(entry) == Role::Opcode || (map.RoleAt(entry) == Role::Unknown && DecodesAsCode(map, entry)))
            entries.push_back({entry, loLoad, hiLoad, 0});
    };
    for (const JumpVector& v : vectors) {
        const std::int64_t lo = map.OffsetOf(v.low), hi = map.OffsetOf(v.high);
        if (lo >= 0 && hi >= 0) {
            // A vector that is an instruction's bytes is rewritten code, not
            // a vector to read.
            if (map.RoleAt(lo) == Role::Opcode || map.RoleAt(lo) == Role::Operand) continue;
            if (map.RoleAt(hi) == Role::Opcode || map.RoleAt(hi) == Role::Operand) continue;
            // The vector is data either way: the jump reads it.
            map.SetRole(lo, Role::Data);
            map.SetRole(hi, Role::Data);
        }
        const Writes* low = writesOf(v.low);
        const Writes* high = writesOf(v.high);
        if (!low && !high) {
            if (lo >= 0 && hi >= 0) consider(map.Byte(lo), map.Byte(hi), -1, -1);
            continue;
        }
        if ((low && low->unknown) || (high && high->unknown)) continue;
        const SoleValue soleLow = SoleValueOf(map, low, v.low);
        const SoleValue soleHigh = SoleValueOf(map, high, v.high);
        // Each stored half with its partner, or with the other half's one
        // value.
        auto pairUp = [&](const Writes* half, bool isLow, const SoleValue& other) {
            if (!half) return;
            // This half's byte with the other's, low byte first.
            auto take = [&](const StoredImmediate& mine, int theirs, std::int64_t theirLoad) {
                if (isLow)
                    consider(mine.value, theirs, mine.load, theirLoad);
                else
                    consider(theirs, mine.value, theirLoad, mine.load);
            };
            for (const StoredImmediate& s : half->known) {
                const StoredImmediate partner = NearbyStoredImmediate(map, s.store, isLow ? v.high : v.low);
                if (partner.value >= 0) {
                    if (isLow) take(s, partner.value, partner.load);  // the low half's pass takes the pair
                    continue;
                }
                if (other.value < 0) continue;
                if (other.loads.empty()) take(s, other.value, -1);  // held in the body, never written
                for (const std::int64_t load : other.loads) take(s, other.value, load);
            }
        };
        pairUp(low, true, soleHigh);
        pairUp(high, false, soleLow);
    }
    return entries;
}

}  // namespace korpel::analysis
