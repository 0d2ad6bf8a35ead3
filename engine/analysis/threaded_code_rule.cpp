#include "analysis/threaded_code_rule.h"

#include <algorithm>
#include <array>
#include <span>

#include "analysis/plausible_code.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

namespace {

constexpr int kLongestName = 31;   // the count byte's low five bits
constexpr int kShortestChain = 4;  // headers linked one to the next, down to a link of 0
constexpr int kDeepestChain = 4096;

// Where a header's parts lie, by layout.
enum class Layout {
    LinkFirst,  // link, count byte, name, code field
    NameFirst,  // count byte (bit 7 set), name (its last character's bit 7 set), link, code field
};

bool NameCharacter(std::uint8_t c) {
    const int plain = c & 0x7F;
    return plain > 0x20 && plain < 0x7F;
}

// The header that starts at `at` in `layout`, if the bytes read as one.
bool ParseHeader(const CodeMap& map, std::int64_t at, Layout layout, ThreadedHeader& header) {
    const std::int64_t count = layout == Layout::LinkFirst ? at + 2 : at;
    if (count >= map.Size()) return false;
    const std::uint8_t c = map.Byte(count);
    const int length = c & 0x1F;
    if (length == 0 || (layout == Layout::NameFirst && !(c & 0x80))) return false;
    const std::int64_t name = count + 1;
    const std::int64_t link = layout == Layout::LinkFirst ? at : name + length;
    const std::int64_t field = layout == Layout::LinkFirst ? name + length : link + 2;
    if (field + 2 > map.Size()) return false;
    // The cheap tests first: a link to 0 or back to a header before, a code
    // field into the body, then the name.
    const int linked = map.Byte(link) | map.Byte(link + 1) << 8;
    if (linked != 0 && (map.OffsetOf(linked) < 0 || map.OffsetOf(linked) >= at)) return false;
    if (map.OffsetOf(map.Byte(field) | map.Byte(field + 1) << 8) < 0) return false;
    for (int k = 0; k < length; ++k) {
        const std::uint8_t ch = map.Byte(name + k);
        if (!NameCharacter(ch)) return false;
        // Only the last character may carry the end mark.
        if ((ch & 0x80) && k != length - 1) return false;
    }
    if (layout == Layout::NameFirst && !(map.Byte(name + length - 1) & 0x80)) return false;
    for (std::int64_t o = at; o < field + 2; ++o)
        if (map.RoleAt(o) == Role::Opcode || map.RoleAt(o) == Role::Operand) return false;
    header.start = at;
    header.count = count;
    header.name = name;
    header.length = length;
    header.link = link;
    header.codeField = field;
    return true;
}

int WordAt(const CodeMap& map, std::int64_t at) { return map.Byte(at) | map.Byte(at + 1) << 8; }

// The headers in `layout` that form a chain: each links to the one before
// (its start, or in the link-first layout its count byte), the first with
// a link of 0, at least kShortestChain of them.
std::vector<ThreadedHeader> Dictionary(const CodeMap& map, Layout layout) {
    const std::int64_t size = map.Size();
    std::vector<ThreadedHeader> parsed;  // in offset order
    const std::int64_t lead = layout == Layout::LinkFirst ? 2 : 0;  // the count byte's place
    // Most bytes fail on the count byte or the name's first character, and
    // so do most places a link leads to: two looks into tables.
    static const auto kTables = [] {
        std::array<std::array<bool, 256>, 3> t{};  // count byte link first, count byte name first, name character
        for (int c = 0; c < 256; ++c) {
            t[0][c] = (c & 0x1F) != 0;
            t[1][c] = (c & 0x1F) != 0 && (c & 0x80);
            t[2][c] = NameCharacter(static_cast<std::uint8_t>(c));
        }
        return t;
    }();
    const auto& countOk = kTables[layout == Layout::LinkFirst ? 0 : 1];
    const auto& nameOk = kTables[2];
    const std::span<const std::uint8_t> bytes = map.Bytes();
    auto looksLikeHeader = [&](std::int64_t o) {
        if (o < 0 || o + lead + 1 >= size) return false;
        return countOk[bytes[static_cast<std::size_t>(o + lead)]] && nameOk[bytes[static_cast<std::size_t>(o + lead + 1)]];
    };
    for (std::int64_t o = 0; o + lead + 1 < size; ++o) {
        if (!countOk[bytes[static_cast<std::size_t>(o + lead)]] || !nameOk[bytes[static_cast<std::size_t>(o + lead + 1)]]) continue;
        const std::int64_t linkAt = layout == Layout::LinkFirst ? o : o + 1 + (map.Byte(o) & 0x1F);
        if (linkAt + 1 >= size) continue;
        const int link = WordAt(map, linkAt);
        if (link != 0) {
            const std::int64_t to = map.OffsetOf(link);
            if (!looksLikeHeader(to) && !(layout == Layout::LinkFirst && looksLikeHeader(to - 2))) continue;
        }
        if (map.RoleAt(o) == Role::Opcode || map.RoleAt(o) == Role::Operand) continue;
        ThreadedHeader h;
        if (ParseHeader(map, o, layout, h)) parsed.push_back(h);
    }
    if (parsed.size() < static_cast<std::size_t>(kShortestChain)) return {};
    std::vector<std::int32_t> index(static_cast<std::size_t>(size), -1);
    for (std::size_t i = 0; i < parsed.size(); ++i) index[static_cast<std::size_t>(parsed[i].start)] = static_cast<std::int32_t>(i);
    auto indexOf = [&](std::int64_t offset) -> std::int64_t { return index[static_cast<std::size_t>(offset)]; };
    // Each header's predecessor by its link, -1 for the end (link 0), -2 for none.
    auto previous = [&](const ThreadedHeader& h) -> std::int64_t {
        const int link = WordAt(map, h.link);
        if (link == 0) return -1;
        const std::int64_t to = map.OffsetOf(link);
        if (to < 0) return -2;
        if (const std::int64_t i = indexOf(to); i >= 0) return i;
        if (layout == Layout::LinkFirst && to >= 2)
            if (const std::int64_t i = indexOf(to - 2); i >= 0) return i;
        return -2;
    };
    // The length of each header's chain down to a link of 0; 0 for a chain
    // that breaks or goes round.
    std::vector<int> depth(parsed.size(), -1);
    std::vector<char> onPath(parsed.size(), 0);
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (depth[i] >= 0) continue;
        path.clear();
        int below = 0;  // the chain length under the path's last header; 0: no chain
        std::int64_t at = static_cast<std::int64_t>(i);
        for (;;) {
            const auto a = static_cast<std::size_t>(at);
            if (depth[a] >= 0) {
                below = depth[a];
                break;
            }
            if (onPath[a] || path.size() >= kDeepestChain) break;
            onPath[a] = 1;
            path.push_back(a);
            const std::int64_t prev = previous(parsed[a]);
            if (prev == -1) {
                below = -1;  // the end: the last header's chain is itself
                break;
            }
            if (prev < 0) break;
            at = prev;
        }
        int d = below == -1 ? 0 : below;
        const bool chained = below != 0;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            d = chained ? d + 1 : 0;
            depth[*it] = d;
            onPath[*it] = 0;
        }
    }
    // A header in a long enough chain, and every header below it.
    std::vector<char> keep(parsed.size(), 0);
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (depth[i] < kShortestChain || keep[i]) continue;
        for (std::int64_t at = static_cast<std::int64_t>(i); at >= 0 && !keep[static_cast<std::size_t>(at)];
             at = previous(parsed[static_cast<std::size_t>(at)]))
            keep[static_cast<std::size_t>(at)] = 1;
    }
    std::vector<ThreadedHeader> headers;
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (keep[i]) headers.push_back(parsed[i]);
    // Headers that overlap one another cannot all be; keep the first of each.
    std::vector<ThreadedHeader> apart;
    for (const ThreadedHeader& h : headers)
        if (apart.empty() || h.start >= apart.back().codeField + 2) apart.push_back(h);
    return apart;
}

}  // namespace

std::vector<ThreadedHeader> FindDictionary(const CodeMap& map) {
    std::vector<ThreadedHeader> best;
    // Only a program with an interpreter has a dictionary to run: a jump
    // through a pointer it loads from the thread (LDA (IP),Y STA W ... JMP
    // (W)), or fig-FORTH's JMP W-1, where W-1 holds the JMP (W) opcode.
    std::vector<int> loaded;  // addresses stored from a read through a pointer
    std::vector<int> zeroPageJumps;
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.op == cpu::Op::JMP && info.mode == cpu::Absolute && map.OperandAddress(o) < 0x100)
            zeroPageJumps.push_back(map.OperandAddress(o));
        if (info.op != cpu::Op::STA || (info.mode != cpu::ZeroPage && info.mode != cpu::Absolute)) continue;
        const std::int64_t before = o > 0 ? InstructionStart(map, o - 1) : -1;
        if (before >= 0 && map.InfoAt(before).op == cpu::Op::LDA && map.InfoAt(before).mode == cpu::IndirectIndexed)
            loaded.push_back(map.OperandAddress(o));
    }
    bool interpreter = false;
    for (const int w : loaded) {
        for (const int p : map.IndirectPointers()) interpreter = interpreter || p == w;
        for (const int j : zeroPageJumps) interpreter = interpreter || j + 1 == w;
    }
    if (!interpreter) return best;
    for (const Layout layout : {Layout::NameFirst, Layout::LinkFirst}) {
        std::vector<ThreadedHeader> found = Dictionary(map, layout);
        if (found.size() > best.size()) best = std::move(found);
    }
    return best;
}

std::vector<std::int64_t> CodeFieldEntries(CodeMap& map, const std::vector<ThreadedHeader>& headers) {
    std::vector<std::int64_t> entries;
    for (const ThreadedHeader& h : headers) {
        for (std::int64_t o = h.start; o < h.codeField + 2; ++o)
            if (map.RoleAt(o) == Role::Unknown) map.SetRole(o, Role::Data);
        const std::int64_t code = map.OffsetOf(WordAt(map, h.codeField));
        if (code < 0) continue;
        if (map.RoleAt(code) == Role::Opcode || DecodesAsCode(map, code)) entries.push_back(code);
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

}  // namespace korpel::analysis
