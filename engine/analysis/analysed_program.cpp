#include "analysis/analysed_program.h"

#include <algorithm>

#include "analysis/address_table_rule.h"
#include "c64/basic_program.h"
#include "analysis/clean_run_rule.h"
#include "analysis/code_map.h"
#include "analysis/data_lines.h"
#include "analysis/entry_rules.h"
#include "analysis/graphic_items.h"
#include "analysis/hints.h"
#include "analysis/labeller.h"
#include "analysis/linear_items.h"
#include "analysis/symbols.h"
#include "analysis/tracer.h"
#include "analysis/user_marks.h"

namespace korpel::analysis {

namespace {

// Where the addresses run out: a body is analysed up to $FFFF; what lies
// beyond would wrap to $0000 and is listed as data.
std::int64_t CoveredLength(int loadAddress, std::int64_t bodyLength) {
    return std::min<std::int64_t>(bodyLength, 0x10000 - loadAddress);
}

// The BASIC part as data, up to the first byte a hint makes code (a code
// range or an entry point) or marks as text, screen codes or words.
c64::BasicProgram MarkBasicPart(CodeMap& map, std::span<const std::uint8_t> body,
                                const std::vector<std::int64_t>& entries, const std::vector<MarkedKind>& kinds) {
    c64::BasicProgram part = c64::ParseBasicProgram(body, static_cast<std::uint16_t>(map.LoadAddress()));
    // Only the first entry can end the part, so one look at all of them.
    const std::int64_t firstEntry = entries.empty() ? part.length : *std::min_element(entries.begin(), entries.end());
    for (std::int64_t o = 0; o < part.length; ++o) {
        const bool marked = !kinds.empty() && kinds[static_cast<std::size_t>(o)] != MarkedKind::None;
        if (map.ForceAt(o) != Force::Code && !marked && o != firstEntry) continue;
        // Keep the lines before it.
        while (!part.lines.empty() && part.lines.back().offset + part.lines.back().length > o) part.lines.pop_back();
        part.terminated = false;
        part.length = part.lines.empty() ? 0 : part.lines.back().offset + part.lines.back().length;
        break;
    }
    for (std::int64_t o = 0; o < part.length; ++o) map.SetRole(o, Role::Data);
    return part;
}

// Traces from the entries, then lets the rules find more until none does.
void FindCode(CodeMap& map, const std::vector<std::int64_t>& entries) {
    std::vector<std::int64_t> fresh = Trace(map, entries);
    auto followRules = [&] {
        while (!fresh.empty()) {
            std::vector<FoundEntry> found = VectorEntries(map, fresh);
            for (const FoundEntry& e : PushedReturnEntries(map, fresh)) found.push_back(e);
            for (const FoundEntry& e : ImmediatePairEntries(map, fresh)) found.push_back(e);
            for (const FoundEntry& e : SplitTableEntries(map, fresh)) found.push_back(e);
            std::vector<std::int64_t> more;
            for (const FoundEntry& e : found) more.push_back(e.entry);
            fresh = Trace(map, more);
            for (const FoundEntry& e : found) {
                if (map.RoleAt(e.entry) != Role::Opcode) continue;
                map.MarkPointedAt(e.entry);
                const int address = map.AddressOf(e.entry);
                if (e.lowLoad >= 0) map.SetImmediatePointer(e.lowLoad, {address, false, e.delta});
                if (e.highLoad >= 0) map.SetImmediatePointer(e.highLoad, {address, true, e.delta});
            }
        }
    };
    followRules();
    // A range the user calls code is decoded throughout.
    for (std::int64_t o = 0; o < map.Size(); ++o) {
        if (map.ForceAt(o) == Force::Code && map.RoleAt(o) == Role::Unknown) {
            const std::int64_t start[] = {o};
            fresh = Trace(map, start);
            followRules();
        }
    }
    // Tables of addresses, then stretches no path reaches; each may lead to
    // more of the other, so a few rounds.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        bool found = false;
        const std::vector<std::int64_t> tabled = AddressTableEntries(map);
        fresh = Trace(map, tabled);
        found = !fresh.empty();
        for (std::int64_t e : tabled)
            if (map.RoleAt(e) == Role::Opcode) map.MarkPointedAt(e);
        followRules();
        for (std::int64_t at = NextCleanRun(map, 0); at >= 0; at = NextCleanRun(map, at + 1)) {
            const std::int64_t start[] = {at};
            fresh = Trace(map, start);
            found = found || !fresh.empty();
            followRules();
        }
        if (!found) break;
    }
}

// The table bytes that lead to code, read once the code is known: every
// address table and every pair of split tables the rules take as such.
std::vector<TableSlot> FindTableSlots(const CodeMap& map) {
    std::vector<TableSlot> slots;
    AddressTableEntries(map, &slots);
    std::vector<std::int64_t> code;
    for (std::int64_t o = 0; o < map.Size(); ++o)
        if (map.RoleAt(o) == Role::Opcode) code.push_back(o);
    SplitTableEntries(map, code, &slots);
    std::sort(slots.begin(), slots.end(), [](const TableSlot& a, const TableSlot& b) { return a.offset < b.offset; });
    slots.erase(std::unique(slots.begin(), slots.end(),
                            [](const TableSlot& a, const TableSlot& b) { return a.offset == b.offset; }),
                slots.end());
    return slots;
}

std::vector<Item> MakeItems(const CodeMap& map, std::span<const std::uint8_t> body, const c64::BasicProgram& basic,
                            std::vector<std::uint8_t> breaks, const std::vector<MarkedKind>& kinds,
                            const GraphicMarks& graphics) {
    for (const auto& [offset, note] : map.Notes()) breaks[static_cast<std::size_t>(offset)] = 1;
    auto kindAt = [&](std::int64_t o) { return kinds.empty() ? MarkedKind::None : kinds[static_cast<std::size_t>(o)]; };

    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(map.Size() / 3) + 8);
    for (const c64::BasicLine& line : basic.lines)
        items.push_back({line.offset, line.length, ItemKind::BasicLine, -1, line.text});
    if (basic.terminated) items.push_back({basic.length - 2, 2, ItemKind::Data, -1, "end of the BASIC program"});

    std::int64_t o = basic.length;
    while (o < map.Size()) {
        if (map.RoleAt(o) == Role::Opcode) {
            const OpcodeInfo& info = map.InfoAt(o);
            Item item{o, static_cast<std::uint32_t>(info.length), ItemKind::Instruction, map.OperandAddress(o), {}};
            auto pointer = map.ImmediatePointers().find(o);
            if (pointer != map.ImmediatePointers().end()) {
                item.pointer = pointer->second.address;
                item.pointerHigh = pointer->second.high;
                item.pointerDelta = pointer->second.delta;
            }
            items.push_back(std::move(item));
            o += info.length;
            continue;
        }
        // A stretch of data of one kind.
        const MarkedKind kind = kindAt(o);
        std::int64_t end = o + 1;
        while (end < map.Size() && map.RoleAt(end) != Role::Opcode && kindAt(end) == kind) ++end;
        if (kind != MarkedKind::None)
            AppendMarkedItems(items, map, o, end, kind, breaks);
        else if (graphics.Empty())
            AppendDataItems(items, body, o, end, breaks);
        else
            graphics.AppendItems(items, body, o, end, breaks);
        o = end;
    }
    // Notes are few: each finds its item, rather than each item its note.
    for (const auto& [offset, note] : map.Notes()) {
        auto item = std::lower_bound(items.begin(), items.end(), offset,
                                     [](const Item& i, std::int64_t o) { return i.offset < o; });
        if (item == items.end() || item->offset != offset) continue;
        if (!item->comment.empty()) item->comment += "; ";
        item->comment += note;
    }
    return items;
}

// What lies past $FFFF is one data item, however long: the listing writes
// it a few bytes a line, and a large body costs no item per line.
void AppendTail(AnalysedProgram& program, std::int64_t covered) {
    for (std::int64_t o = covered; o < program.bodyLength; o += 0xFFFFFFFFll) {
        const auto length = static_cast<std::uint32_t>(std::min<std::int64_t>(program.bodyLength - o, 0xFFFFFFFFll));
        program.items.push_back({o, length, ItemKind::Data, -1, o == covered ? "past $FFFF: not analysed, listed as data" : ""});
    }
}

}  // namespace

ReferenceIndex AnalysedProgram::ReferenceIndexFor(int address) const {
    ReferenceIndex ref;
    if (address < 0 || address > 0xFFFF) return ref;
    const std::int64_t offset = static_cast<std::int64_t>(address) - loadAddress;
    if (offset >= 0 && offset < CoveredLength(loadAddress, bodyLength)) {
        if (innerSymbols) {
            // The user's name for an address inside an item.
            auto symbol = std::lower_bound(symbols.begin(), symbols.end(), address,
                                           [](const Symbol& s, int a) { return s.address < a; });
            if (symbol != symbols.end() && symbol->address == address) {
                ref.kind = Reference::Kind::Symbol;
                ref.index = static_cast<std::size_t>(symbol - symbols.begin());
                return ref;
            }
        }
        const Item* item = ItemCovering(items, offset);
        if (item == nullptr) return ref;
        auto label = std::lower_bound(labels.begin(), labels.end(), item->offset,
                                      [](const Label& l, std::int64_t o) { return l.offset < o; });
        if (label == labels.end() || label->offset != item->offset) return ref;
        ref.kind = Reference::Kind::Label;
        ref.index = static_cast<std::size_t>(label - labels.begin());
        ref.plus = static_cast<int>(offset - item->offset);
        return ref;
    }
    auto symbol = std::upper_bound(symbols.begin(), symbols.end(), address,
                                   [](int a, const Symbol& s) { return a < s.address; });
    if (symbol != symbols.begin() && address < (symbol - 1)->address + (symbol - 1)->size) {
        --symbol;
        ref.kind = Reference::Kind::Symbol;
        ref.index = static_cast<std::size_t>(symbol - symbols.begin());
        ref.plus = address - symbol->address;
    }
    return ref;
}

Reference AnalysedProgram::ReferenceFor(int address) const {
    const ReferenceIndex at = ReferenceIndexFor(address);
    Reference ref;
    ref.kind = at.kind;
    ref.plus = at.plus;
    if (at.kind == Reference::Kind::Label) ref.name = labels[at.index].name;
    if (at.kind == Reference::Kind::Symbol) ref.name = symbols[at.index].name;
    return ref;
}

AnalysedProgram Analyse(std::span<const std::uint8_t> body, int loadAddress, const AnalysisOptions& options) {
    AnalysedProgram program;
    program.loadAddress = loadAddress & 0xFFFF;
    program.bodyLength = static_cast<std::int64_t>(body.size());
    program.undocumented = options.undocumented;
    const std::int64_t covered = CoveredLength(program.loadAddress, program.bodyLength);
    const auto part = body.first(static_cast<std::size_t>(covered));
    if (!options.trace) {
        program.items = LinearItems(part, program.loadAddress, options.undocumented);
        AppendTail(program, covered);
        return program;
    }

    CodeMap map(part, program.loadAddress, options.undocumented);
    std::vector<std::int64_t> entries;
    const std::vector<std::int64_t> hinted = ApplyHints(map, options);
    const std::vector<MarkedKind> kinds = MarkedKinds(map, options);
    const c64::BasicProgram basic = MarkBasicPart(map, part, hinted, kinds);
    if (basic.sys && map.OffsetOf(*basic.sys) >= 0 && map.RoleAt(map.OffsetOf(*basic.sys)) == Role::Unknown)
        entries.push_back(map.OffsetOf(*basic.sys));
    else if (covered > 0 && map.RoleAt(0) == Role::Unknown)
        entries.push_back(0);
    entries.insert(entries.end(), hinted.begin(), hinted.end());
    FindCode(map, entries);

    std::vector<std::uint8_t> targets = OperandTargets(map);
    if (!kinds.empty()) AddWordTargets(map, kinds, targets);
    std::vector<std::uint8_t> breaks = targets;
    AddUserBreaks(map, options, breaks);
    const GraphicMarks graphics(program.loadAddress, covered, options);
    program.items = MakeItems(map, part, basic, std::move(breaks), kinds, graphics);
    AddNamedTargets(map, options, program.items, targets);
    program.labels = MakeLabels(map, program.items, targets);
    program.symbols = UsedSymbols(map);
    program.tableSlots = FindTableSlots(map);
    ApplyUserTexts(program, map, options);

    AppendTail(program, covered);
    return program;
}

}  // namespace korpel::analysis
