#include "analysis/analysed_program.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "analysis/address_table_rule.h"
#include "c64/basic_program.h"
#include "analysis/character_set.h"
#include "analysis/clean_run_rule.h"
#include "analysis/code_map.h"
#include "analysis/copy_rule.h"
#include "analysis/data_lines.h"
#include "analysis/entry_rules.h"
#include "analysis/graphic_items.h"
#include "analysis/hints.h"
#include "analysis/indirect_jump_rule.h"
#include "analysis/labeller.h"
#include "analysis/screen_text_rule.h"
#include "analysis/linear_items.h"
#include "analysis/operand_forms.h"
#include "analysis/symbols.h"
#include "analysis/text_runs.h"
#include "analysis/threaded_code_rule.h"
#include "analysis/tracer.h"
#include "analysis/user_marks.h"
#include "analysis/vic_setup.h"
#include "text/address_text.h"

namespace korpel::analysis {

namespace {

constexpr int kBitmapCell = 8;          // bytes: one character cell of a bitmap
constexpr int kBitmapRow = 40 * kBitmapCell;

// Where the addresses run out: a body is analysed up to $FFFF; what lies
// beyond would wrap to $0000 and is listed as data.
std::int64_t CoveredLength(int loadAddress, std::int64_t bodyLength) {
    return std::min<std::int64_t>(bodyLength, 0x10000 - loadAddress);
}

// The BASIC part as data, up to the first byte a hint makes code (a code
// range or an entry point) or marks as text, screen codes or words.
c64::BasicProgram MarkBasicPart(CodeMap& map, std::span<const std::uint8_t> body,
                                const std::vector<std::int64_t>& entries, const std::vector<MarkedKind>& kinds) {
    c64::BasicProgram part = c64::ParseBasicProgram(body, static_cast<std::uint16_t>(map.LoadAddress()),
                                                    machines::DialectFor(map.Machine(), map.LoadAddress()));
    // Only the first entry in the part can end it, so one look at all of them.
    std::int64_t firstEntry = part.End();
    for (const std::int64_t e : entries)
        if (e >= part.start && e < firstEntry) firstEntry = e;
    for (std::int64_t o = part.start; o < part.End(); ++o) {
        const bool marked = !kinds.empty() && kinds[static_cast<std::size_t>(o)] != MarkedKind::None;
        if (map.ForceAt(o) != Force::Code && !marked && o != firstEntry) continue;
        // Keep the lines before it.
        while (!part.lines.empty() && part.lines.back().offset + part.lines.back().length > o) part.lines.pop_back();
        part.terminated = false;
        part.length = part.lines.empty() ? 0 : part.lines.back().offset + part.lines.back().length - part.start;
        break;
    }
    for (std::int64_t o = part.start; o < part.End(); ++o) map.SetRole(o, Role::Data);
    return part;
}

// Where the program starts: its BASIC's SYS (and the other addresses its
// BASIC names), else its load address when it has no BASIC part.
std::vector<std::int64_t> ProgramEntries(const CodeMap& map, const c64::BasicProgram& basic) {
    std::vector<std::int64_t> entries;
    auto add = [&](int address) {
        const std::int64_t o = map.OffsetOf(address);
        if (o >= 0 && map.RoleAt(o) == Role::Unknown) entries.push_back(o);
    };
    if (basic.sys) add(*basic.sys);
    for (const std::uint16_t more : basic.more) add(more);
    if (!basic.sys && basic.lines.empty() && map.Size() > 0 && map.RoleAt(0) == Role::Unknown) entries.push_back(0);
    return entries;
}

// The bytes between the end of the BASIC program and where its SYS starts
// the code are filler that no flow reached: data, not a place to guess code.
void MarkFiller(CodeMap& map, const c64::BasicProgram& basic) {
    if (!basic.sys || basic.lines.empty()) return;
    const std::int64_t target = map.OffsetOf(*basic.sys);
    for (std::int64_t o = basic.End(); o < target; ++o)
        if (map.RoleAt(o) == Role::Unknown && map.ForceAt(o) != Force::Code) map.SetRole(o, Role::Data);
}

// Traces from the entries rules found; those that became code are pointed
// at, and the immediates and table bytes that build them name them.
// Returns the opcodes traced.
std::vector<std::int64_t> TraceFound(CodeMap& map, const std::vector<FoundEntry>& found) {
    std::vector<std::int64_t> more;
    more.reserve(found.size());
    for (const FoundEntry& e : found) more.push_back(e.entry);
    std::vector<std::int64_t> fresh = Trace(map, more);
    for (const FoundEntry& e : found) {
        if (map.RoleAt(e.entry) != Role::Opcode) continue;
        map.MarkPointedAt(e.entry);
        const int address = map.AddressOf(e.entry);
        if (e.lowLoad >= 0) map.SetImmediatePointer(e.lowLoad, {address, false, e.delta});
        if (e.highLoad >= 0) map.SetImmediatePointer(e.highLoad, {address, true, e.delta});
        if (e.lowByte >= 0) map.SetTablePointer(e.lowByte, {address, false, e.delta});
        if (e.highByte >= 0) map.SetTablePointer(e.highByte, {address, true, e.delta});
    }
    return fresh;
}

// The rules that follow what freshly traced code does with addresses, until
// they find nothing more; what they add is guessed.
void FollowRules(CodeMap& map, std::vector<std::int64_t> fresh) {
    const bool guessing = map.Guessing();
    map.SetGuessing(true);
    while (!fresh.empty()) {
        std::vector<FoundEntry> found = VectorEntries(map, fresh);
        for (const FoundEntry& e : found) {
            if (e.vector == map.Machine().interruptVectors[0] || e.vector == 0xFFFE) map.NoteInterrupt(e.entry);
            map.NoteHandler(e.entry);
        }
        for (const FoundEntry& e : PushedReturnEntries(map, fresh)) found.push_back(e);
        for (const FoundEntry& e : ImmediatePairEntries(map, fresh)) found.push_back(e);
        for (const FoundEntry& e : SplitTableEntries(map, fresh)) found.push_back(e);
        for (const FoundEntry& e : OffsetTableEntries(map, fresh)) found.push_back(e);
        for (const FoundEntry& e : RecordTableEntries(map, fresh)) found.push_back(e);
        fresh = TraceFound(map, found);
    }
    map.SetGuessing(guessing);
}

// Flow from the entries and from ranges the user calls code is certain;
// the rules then add what that code points at.
void FindCertainCode(CodeMap& map, const std::vector<std::int64_t>& entries) {
    map.SetGuessing(false);
    FollowRules(map, Trace(map, entries));
    // A range the user calls code is decoded throughout.
    for (std::int64_t o = 0; o < map.Size(); ++o) {
        if (map.ForceAt(o) == Force::Code && map.RoleAt(o) == Role::Unknown) {
            const std::int64_t start[] = {o};
            map.SetGuessing(false);
            FollowRules(map, Trace(map, start));
        }
    }
}

// Vectors that indirect jumps use, tables of addresses, then stretches no
// path reaches; each may lead to more of the others, so a few rounds. All
// of it guessed: an undocumented opcode ends such a path. Returns the
// address tables' slots as the code ends up when the last round found
// nothing (its scan of the tables then saw the final code), else nothing.
std::optional<std::vector<TableSlot>> FindMoreCode(CodeMap& map) {
    map.SetGuessing(true);
    // Traces from rules' entries, marking the ones that became code as
    // pointed at; whether any did.
    auto traceFound = [&](const std::vector<FoundEntry>& found) {
        std::vector<std::int64_t> fresh = TraceFound(map, found);
        const bool any = !fresh.empty();
        FollowRules(map, std::move(fresh));
        return any;
    };
    auto asFound = [](const std::vector<std::int64_t>& entries) {
        std::vector<FoundEntry> found;
        found.reserve(entries.size());
        for (const std::int64_t e : entries) found.push_back({e, -1, -1, 0});
        return found;
    };
    constexpr int kRounds = 4;
    std::vector<TableSlot> slots;
    for (int round = 0; round < kRounds; ++round) {
        bool found = traceFound(IndirectJumpEntries(map));
        slots.clear();
        found = traceFound(asFound(AddressTableEntries(map, &slots))) || found;
        for (std::int64_t at = NextCleanRun(map, 0); at >= 0; at = NextCleanRun(map, at + 1)) {
            const std::int64_t start[] = {at};
            std::vector<std::int64_t> fresh = Trace(map, start);
            found = found || !fresh.empty();
            FollowRules(map, std::move(fresh));
        }
        if (!found) return slots;
    }
    return std::nullopt;
}

// The table bytes that lead to code, read once the code is known: every
// address table and every pair of split tables the rules take as such. The
// address tables' are read again unless `addressTables` holds them already.
std::vector<TableSlot> FindTableSlots(const CodeMap& map, std::optional<std::vector<TableSlot>> addressTables,
                                      std::span<const Mark> marks) {
    std::vector<TableSlot> slots;
    if (addressTables)
        slots = std::move(*addressTables);
    else
        AddressTableEntries(map, &slots);
    SplitTableEntries(map, map.Opcodes(), &slots);
    MarkedSplitEntries(map, marks, &slots);
    RecordTableEntries(map, map.Opcodes(), &slots);
    std::sort(slots.begin(), slots.end(), [](const TableSlot& a, const TableSlot& b) { return a.offset < b.offset; });
    slots.erase(std::unique(slots.begin(), slots.end(),
                            [](const TableSlot& a, const TableSlot& b) { return a.offset == b.offset; }),
                slots.end());
    return slots;
}

// The words of the address tables found, as if the user had marked them,
// where no mark of the user's lies.
std::vector<MarkedKind> WithTableWords(const CodeMap& map, const std::vector<MarkedKind>& kinds,
                                       const std::vector<TableSlot>& slots, const c64::BasicProgram& basic,
                                       const std::vector<ThreadedHeader>& dictionary) {
    std::vector<MarkedKind> with = kinds;
    if (with.empty()) with.assign(static_cast<std::size_t>(map.Size()), MarkedKind::None);
    // A dictionary's headers: the links and code fields words, the names text.
    auto mark = [&](std::int64_t from, std::int64_t to, MarkedKind kind) {
        for (std::int64_t o = from; o < to; ++o)
            if (with[static_cast<std::size_t>(o)] != MarkedKind::None || map.RoleAt(o) == Role::Opcode ||
                map.RoleAt(o) == Role::Operand)
                return;
        for (std::int64_t o = from; o < to; ++o) with[static_cast<std::size_t>(o)] = kind;
    };
    for (const ThreadedHeader& h : dictionary) {
        mark(h.link, h.link + 2, MarkedKind::Words);
        mark(h.codeField, h.codeField + 2, MarkedKind::Words);
        mark(h.name, h.name + h.length, MarkedKind::Text);
    }
    for (const TableSlot& slot : slots) {
        const std::int64_t o = slot.offset;
        if (slot.length != 2 || (o + 1 >= basic.start && o < basic.End()) || o + 1 >= map.Size()) continue;
        const auto at = static_cast<std::size_t>(o);
        if (with[at] != MarkedKind::None || with[at + 1] != MarkedKind::None) continue;
        if (map.RoleAt(o) == Role::Opcode || map.RoleAt(o + 1) == Role::Opcode) continue;
        with[at] = with[at + 1] = MarkedKind::Words;
    }
    return with;
}

// A table word that holds its code's address minus one (a table for RTS)
// names that code, minus one.
void PointTableWords(std::vector<Item>& items, const std::vector<TableSlot>& slots,
                     std::span<const std::uint8_t> body) {
    for (const TableSlot& slot : slots) {
        if (slot.length != 2) continue;
        auto item = std::lower_bound(items.begin(), items.end(), slot.offset,
                                     [](const Item& i, std::int64_t o) { return i.offset < o; });
        if (item == items.end() || item->offset != slot.offset || item->kind != ItemKind::Word || item->length != 2)
            continue;
        const int value = body[static_cast<std::size_t>(slot.offset)] | body[static_cast<std::size_t>(slot.offset) + 1] << 8;
        if (value == slot.address) continue;
        item->pointer = slot.address;
        item->pointerDelta = value - slot.address;
    }
}

// The comments of the stores that set the VIC up, replacing the device
// comments there, and a note over each row of a bitmap's cells.
void AddVicTexts(AnalysedProgram& program, const VicGraphics& vic) {
    for (const VicComment& c : vic.comments) {
        auto item = std::lower_bound(program.items.begin(), program.items.end(), c.store,
                                     [](const Item& i, std::int64_t o) { return i.offset < o; });
        if (item == program.items.end() || item->offset != c.store || item->kind != ItemKind::Instruction) continue;
        item->comment = c.text;
        item->userComment = true;
    }
    std::vector<Note> rows;
    for (const FoundGraphic& g : vic.graphics) {
        if (g.kind != FoundGraphic::Kind::Bitmap) continue;
        for (std::int64_t o = g.offset, row = 0; o < g.offset + g.length; o += kBitmapRow, ++row)
            rows.push_back({o, "bitmap row " + std::to_string(row) + " at " + text::FormatAddress(program.AddressAt(o))});
    }
    if (rows.empty()) return;
    rows.insert(rows.end(), program.notes.begin(), program.notes.end());
    std::stable_sort(rows.begin(), rows.end(), [](const Note& a, const Note& b) { return a.offset < b.offset; });
    program.notes = std::move(rows);
}

// A run of text found among the data, and its kind.
struct KindedRun {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    MarkedKind kind = MarkedKind::Text;
};

// The text in the data [from, to): the screen-code runs the program copies
// to the screen (cut to the stretch), and the PETSCII runs that overlap
// none of them, in body order.
std::vector<KindedRun> TextIn(std::span<const std::uint8_t> body, std::int64_t from, std::int64_t to,
                              const std::vector<std::uint8_t>& breaks, const std::vector<TextRun>& screenRuns) {
    std::vector<KindedRun> runs;
    auto screen = std::lower_bound(screenRuns.begin(), screenRuns.end(), from,
                                   [](const TextRun& r, std::int64_t o) { return r.offset + r.length <= o; });
    std::vector<KindedRun> inside;
    for (; screen != screenRuns.end() && screen->offset < to; ++screen) {
        const std::int64_t start = std::max(from, screen->offset);
        const std::int64_t end = std::min(to, screen->offset + screen->length);
        inside.push_back({start, end - start, MarkedKind::Screen});
    }
    std::size_t next = 0;
    for (const TextRun& run : TextRunsIn(body, from, to, breaks)) {
        while (next < inside.size() && inside[next].offset + inside[next].length <= run.offset)
            runs.push_back(inside[next++]);
        const bool overlaps = next < inside.size() && inside[next].offset < run.offset + run.length;
        if (!overlaps) runs.push_back({run.offset, run.length, MarkedKind::Text});
    }
    runs.insert(runs.end(), inside.begin() + static_cast<std::ptrdiff_t>(next), inside.end());
    return runs;
}

std::vector<Item> MakeItems(const CodeMap& map, std::span<const std::uint8_t> body, const c64::BasicProgram& basic,
                            std::vector<std::uint8_t> breaks, const std::vector<MarkedKind>& kinds,
                            const GraphicMarks& graphics, bool lowerCase, bool findText,
                            const std::vector<CopiedBlock>& blocks = {}) {
    for (const auto& [offset, note] : map.Notes()) breaks[static_cast<std::size_t>(offset)] = 1;
    auto kindAt = [&](std::int64_t o) { return kinds.empty() ? MarkedKind::None : kinds[static_cast<std::size_t>(o)]; };
    for (const CopiedBlock& b : blocks) {
        breaks[static_cast<std::size_t>(b.offset)] = 1;
        if (b.offset + b.length < map.Size()) breaks[static_cast<std::size_t>(b.offset + b.length)] = 1;
    }
    // A byte of a split table of addresses is a line of its own.
    for (const auto& [byte, pointer] : map.TablePointers()) {
        breaks[static_cast<std::size_t>(byte)] = 1;
        if (byte + 1 < map.Size()) breaks[static_cast<std::size_t>(byte + 1)] = 1;
    }

    const std::vector<TextRun> screenRuns = findText ? ScreenTextRuns(map) : std::vector<TextRun>{};
    std::vector<Item> items;
    // Room for as many items as bytes, the most there can be: the items are
    // made without a copy, and the room no item takes is never touched.
    items.reserve(static_cast<std::size_t>(map.Size()) + 8);
    // The immediates that name code, met in offset order as the walk goes.
    const auto& pointers = map.ImmediatePointers();
    auto nextPointer = pointers.begin();
    std::int64_t o = 0;
    while (o < map.Size()) {
        if (o == basic.start && !basic.lines.empty()) {
            for (std::size_t i = 0; i < basic.lines.size(); ++i) {
                const c64::BasicLine& line = basic.lines[i];
                items.push_back({line.offset, line.length, ItemKind::BasicLine, -1, line.text});
                if (i == basic.sysLine && !basic.sys && !basic.noEntry.empty())
                    items.back().comment += ": no entry, " + basic.noEntry;
            }
            if (basic.terminated) items.push_back({basic.End() - 2, 2, ItemKind::Data, -1, "end of the BASIC program"});
            o = basic.End();
            continue;
        }
        if (map.RoleAt(o) == Role::Opcode) {
            const cpu::OpcodeInfo& info = map.InfoAt(o);
            Item& item = items.emplace_back();
            item.offset = o;
            item.length = static_cast<std::uint32_t>(info.length);
            item.kind = ItemKind::Instruction;
            item.target = map.OperandAddress(o);
            while (nextPointer != pointers.end() && nextPointer->first < o) ++nextPointer;
            if (nextPointer != pointers.end() && nextPointer->first == o) {
                item.pointer = nextPointer->second.address;
                item.pointerHigh = nextPointer->second.high;
                item.pointerDelta = nextPointer->second.delta;
            }
            o += info.length;
            continue;
        }
        // A stretch of data of one kind.
        const MarkedKind kind = kindAt(o);
        std::int64_t end = o + 1;
        const std::int64_t stop = o < basic.start && !basic.lines.empty() ? basic.start : map.Size();
        while (end < stop && map.RoleAt(end) != Role::Opcode && kindAt(end) == kind) ++end;
        // Plain data; text found among it is written as strings.
        auto plain = [&](std::int64_t from, std::int64_t to) {
            if (!findText) {
                AppendDataItems(items, body, from, to, breaks, lowerCase);
                return;
            }
            std::int64_t at = from;
            for (const KindedRun& run : TextIn(body, from, to, breaks, screenRuns)) {
                AppendDataItems(items, body, at, run.offset, breaks, lowerCase);
                AppendMarkedItems(items, map, run.offset, run.offset + run.length, run.kind, breaks);
                at = run.offset + run.length;
            }
            AppendDataItems(items, body, at, to, breaks, lowerCase);
        };
        if (kind != MarkedKind::None)
            AppendMarkedItems(items, map, o, end, kind, breaks);
        else if (graphics.Covers(o, end))
            // A graphic changes its own bytes only: the rest are plain data.
            graphics.AppendItems(items, o, end, breaks, plain);
        else
            plain(o, end);
        o = end;
    }
    for (const auto& [byte, pointer] : map.TablePointers()) {
        auto item = std::lower_bound(items.begin(), items.end(), byte,
                                     [](const Item& i, std::int64_t o) { return i.offset < o; });
        if (item == items.end() || item->offset != byte || item->kind != ItemKind::Data || item->length != 1) continue;
        item->pointer = pointer.address;
        item->pointerHigh = pointer.high;
        item->pointerDelta = pointer.delta;
        item->comment.clear();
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

// A copied block analysed at its run address: its own map, the targets of
// its operands and of the rest of the program's that point into it.
struct MovedAnalysis {
    std::unique_ptr<CodeMap> map;
    std::vector<std::uint8_t> targets;
};

MovedAnalysis AnalyseMoved(const CodeMap& main, std::span<const std::uint8_t> part, const CopiedBlock& block,
                           bool undocumented) {
    MovedAnalysis moved;
    moved.map = std::make_unique<CodeMap>(part.subspan(static_cast<std::size_t>(block.offset),
                                                       static_cast<std::size_t>(block.length)),
                                          block.runAddress, undocumented);
    CodeMap& map = *moved.map;
    map.SetMachine(main.Machine());
    // The user's data ranges hold where the bytes run too.
    for (std::int64_t o = 0; o < block.length; ++o) map.SetForce(o, main.ForceAt(block.offset + o));
    FindCertainCode(map, block.entries);
    FindMoreCode(map);
    moved.targets = OperandTargets(map);
    for (std::int64_t o = 0; o < main.Size(); ++o) {
        if (main.RoleAt(o) != Role::Opcode) continue;
        const std::int64_t to = map.OffsetOf(main.OperandAddress(o));
        if (to >= 0) moved.targets[static_cast<std::size_t>(to)] = 1;
    }
    for (std::int64_t e : block.entries) moved.targets[static_cast<std::size_t>(e)] = 1;
    return moved;
}

// Puts a moved block's items, labels and names into the program in place of
// the data items its bytes got where they are loaded.
void SpliceMoved(AnalysedProgram& program, std::span<const std::uint8_t> part, const CopiedBlock& block,
                 const MovedAnalysis& moved, bool findText) {
    const CodeMap& map = *moved.map;
    const auto bytes = part.subspan(static_cast<std::size_t>(block.offset), static_cast<std::size_t>(block.length));
    const GraphicMarks none(block.runAddress, block.length, AnalysisOptions{});
    std::vector<Item> items = MakeItems(map, bytes, {}, moved.targets, {}, none, program.lowerCase, findText);
    std::vector<Label> labels = MakeLabels(map, items, moved.targets);
    for (Item& item : items) item.offset += block.offset;
    for (Label& label : labels) label.offset += block.offset;

    auto first = std::lower_bound(program.items.begin(), program.items.end(), block.offset,
                                  [](const Item& i, std::int64_t o) { return i.offset < o; });
    auto last = std::lower_bound(first, program.items.end(), block.offset + block.length,
                                 [](const Item& i, std::int64_t o) { return i.offset < o; });
    first = program.items.erase(first, last);
    program.items.insert(first, items.begin(), items.end());

    auto at = std::lower_bound(program.labels.begin(), program.labels.end(), block.offset,
                               [](const Label& l, std::int64_t o) { return l.offset < o; });
    program.labels.insert(at, labels.begin(), labels.end());

    for (const Symbol& s : UsedSymbols(map)) {
        auto place = std::lower_bound(program.symbols.begin(), program.symbols.end(), s.address,
                                      [](const Symbol& x, int a) { return x.address < a; });
        if (place == program.symbols.end() || place->address != s.address) program.symbols.insert(place, s);
    }
    program.moved.push_back({block.offset, block.length, block.runAddress});
    for (const std::int64_t e : block.entries) program.entries.push_back(block.offset + e);
    for (const std::int64_t h : map.Handlers()) program.handlers.push_back(block.offset + h);
}

// Keeps the starts that are instructions, each once, in body order.
void KeepCodeStarts(std::vector<std::int64_t>& starts, const std::vector<Item>& items) {
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::erase_if(starts, [&](std::int64_t o) {
        const Item* item = ItemCovering(items, o);
        return item == nullptr || item->offset != o || item->kind != ItemKind::Instruction;
    });
}

// The blocks the user says run elsewhere (MarkMeaning::Moved), traced
// there from their first byte; their bytes are no code where they are
// loaded. A block that shares bytes, or run addresses, with an earlier one
// is left out; one is cut where the body ends.
std::vector<CopiedBlock> UserBlocks(CodeMap& map, const AnalysisOptions& options) {
    std::vector<CopiedBlock> blocks;
    for (const Mark& mark : options.marks) {
        if (FactsOf(mark.kind).meaning != MarkMeaning::Moved) continue;
        const std::int64_t first = map.OffsetOf(mark.range.first);
        if (first < 0 || mark.range.last < mark.range.first) continue;
        const std::int64_t length = std::min<std::int64_t>(mark.range.last - mark.range.first + 1, map.Size() - first);
        if (mark.second.first + length > 0x10000) continue;
        const bool apart = std::all_of(blocks.begin(), blocks.end(), [&](const CopiedBlock& b) {
            return (first + length <= b.offset || b.offset + b.length <= first) &&
                   (mark.second.first + length <= b.runAddress || b.runAddress + b.length <= mark.second.first);
        });
        if (!apart) continue;
        blocks.push_back({first, length, mark.second.first, {0}});
    }
    for (const CopiedBlock& b : blocks)
        for (std::int64_t o = b.offset; o < b.offset + b.length; ++o) map.SetRole(o, Role::Data);
    return blocks;
}

// Adds to each block, as entries, the places inside it where it runs that
// traced code jumps or calls to (JMP or JSR absolute).
void AddJumpsInto(const CodeMap& map, std::vector<CopiedBlock>& blocks) {
    for (const std::int64_t o : map.Opcodes()) {
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.mode != cpu::Absolute || !(info.op == cpu::Op::JMP || info.op == cpu::Op::JSR)) continue;
        const int target = map.OperandAddress(o);
        for (CopiedBlock& b : blocks)
            if (target >= b.runAddress && target < b.runAddress + b.length) {
                const std::int64_t at = target - b.runAddress;
                if (std::find(b.entries.begin(), b.entries.end(), at) == b.entries.end()) b.entries.push_back(at);
            }
    }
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

const MovedBlock* AnalysedProgram::MovedAt(std::int64_t offset) const {
    for (const MovedBlock& b : moved)
        if (offset >= b.offset && offset < b.offset + b.length) return &b;
    return nullptr;
}

int AnalysedProgram::MovedAddressAt(std::int64_t offset) const {
    if (const MovedBlock* b = MovedAt(offset)) return static_cast<int>(b->runAddress + (offset - b->offset));
    return static_cast<int>((loadAddress + offset) & 0xFFFF);
}

ReferenceIndex AnalysedProgram::LookUpReference(int address) const {
    ReferenceIndex ref;
    if (address < 0 || address > 0xFFFF) return ref;
    std::int64_t offset = static_cast<std::int64_t>(address) - loadAddress;
    for (const MovedBlock& b : moved) {
        if (address >= b.runAddress && address < b.runAddress + b.length) offset = b.offset + (address - b.runAddress);
        // Where a moved block is loaded it has no names: they are for where it runs.
        else if (offset >= b.offset && offset < b.offset + b.length) return ref;
    }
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
        if (!labelAt.empty()) {
            // The lookup Analyse leaves: one look instead of two searches.
            const auto at = static_cast<std::size_t>(offset);
            if (labelAt[at] < 0) return ref;
            ref.kind = Reference::Kind::Label;
            ref.index = static_cast<std::size_t>(labelAt[at]);
            ref.plus = labelPlus[at];
            return ref;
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
    program.machine = machines::ChooseMachine(options.machine, program.loadAddress, body);
    const std::int64_t covered = CoveredLength(program.loadAddress, program.bodyLength);
    const auto part = body.first(static_cast<std::size_t>(covered));
    if (!options.trace) {
        program.items = LinearItems(part, program.loadAddress, options.undocumented);
        AppendTail(program, covered);
        return program;
    }

    CodeMap map(part, program.loadAddress, options.undocumented);
    map.SetMachine(program.machine.Get());
    std::vector<std::int64_t> entries;
    const std::vector<std::int64_t> hinted = ApplyHints(map, options);
    std::vector<CopiedBlock> userBlocks = UserBlocks(map, options);
    const std::vector<MarkedKind> kinds = MarkedKinds(map, options);
    const c64::BasicProgram basic = MarkBasicPart(map, part, hinted, kinds);
    entries = ProgramEntries(map, basic);
    entries.insert(entries.end(), hinted.begin(), hinted.end());
    FindCertainCode(map, entries);
    // The user's split tables lead to code as surely as the user's entries.
    if (const std::vector<FoundEntry> marked = MarkedSplitEntries(map, options.marks); !marked.empty()) {
        map.SetGuessing(false);
        FollowRules(map, TraceFound(map, marked));
    }
    MarkFiller(map, basic);
    // A threaded interpreter's dictionary: its code fields lead to code.
    const std::vector<ThreadedHeader> dictionary = FindDictionary(map);
    if (!dictionary.empty()) {
        std::vector<FoundEntry> fields;
        for (const std::int64_t e : CodeFieldEntries(map, dictionary)) fields.push_back({e, -1, -1, 0});
        map.SetGuessing(true);
        FollowRules(map, TraceFound(map, fields));
    }
    // Blocks the certain code copies elsewhere and jumps into are analysed
    // where they run, each on its own.
    // The user's come first; the certain code's jumps into them are entries
    // too.
    std::vector<CopiedBlock> blocks = std::move(userBlocks);
    AddJumpsInto(map, blocks);
    for (CopiedBlock& found : CopiedBlocks(map)) {
        auto apart = [&](const CopiedBlock& b) {
            return found.offset + found.length <= b.offset || b.offset + b.length <= found.offset;
        };
        auto runsApart = [&](const CopiedBlock& b) {
            return found.runAddress + found.length <= b.runAddress || b.runAddress + b.length <= found.runAddress;
        };
        if (std::all_of(blocks.begin(), blocks.end(), [&](const CopiedBlock& b) { return apart(b) && runsApart(b); }))
            blocks.push_back(std::move(found));
    }
    std::sort(blocks.begin(), blocks.end(), [](const CopiedBlock& a, const CopiedBlock& b) { return a.offset < b.offset; });
    for (const CopiedBlock& b : blocks)
        for (std::int64_t o = b.offset; o < b.offset + b.length; ++o) map.SetRole(o, Role::Data);
    std::optional<std::vector<TableSlot>> addressTables = FindMoreCode(map);

    // The routine found installed as the interrupt is named as a user's name
    // would be; the user's own names come after it and so win.
    AnalysisOptions withInterrupt;
    const AnalysisOptions* named = &options;
    if (!options.interruptName.empty() && !map.Interrupts().empty()) {
        withInterrupt = options;
        withInterrupt.names.insert(withInterrupt.names.begin(),
                                   {static_cast<std::uint16_t>(map.AddressOf(map.Interrupts().front())),
                                    options.interruptName});
        named = &withInterrupt;
    }

    std::vector<std::uint8_t> targets = OperandTargets(map);
    for (const CopiedBlock& b : blocks)
        std::fill(targets.begin() + b.offset, targets.begin() + b.offset + b.length, std::uint8_t{0});
    if (!kinds.empty()) AddWordTargets(map, kinds, targets);
    std::vector<MovedAnalysis> movedParts;
    for (const CopiedBlock& b : blocks) movedParts.push_back(AnalyseMoved(map, part, b, options.undocumented));
    program.lowerCase = SwitchesToLowerCase(map);
    for (const MovedAnalysis& m : movedParts) program.lowerCase = program.lowerCase || SwitchesToLowerCase(*m.map);
    std::vector<std::uint8_t> breaks = targets;
    AddUserBreaks(map, *named, breaks);
    // Where the VIC set-up says the graphics are: sprites and characters in
    // their shape, a bitmap's cells a data line apart, a note over each row.
    const VicGraphics vic = FindVicGraphics(map);
    const GraphicMarks graphics(program.loadAddress, covered, options, vic.graphics);
    for (const FoundGraphic& g : vic.graphics)
        if (g.kind == FoundGraphic::Kind::Bitmap)
            for (std::int64_t o = g.offset; o < g.offset + g.length; o += kBitmapCell) breaks[static_cast<std::size_t>(o)] = 1;
    program.tableSlots = FindTableSlots(map, std::move(addressTables), options.marks);
    program.items = MakeItems(map, part, basic, std::move(breaks), WithTableWords(map, kinds, program.tableSlots, basic, dictionary),
                              graphics, program.lowerCase, options.findText, blocks);
    PointTableWords(program.items, program.tableSlots, part);
    AddNamedTargets(map, *named, program.items, targets);
    program.labels = MakeLabels(map, program.items, targets);
    program.symbols = UsedSymbols(map, options.symbols);
    program.entries = entries;
    program.handlers = map.Handlers();
    for (std::size_t i = 0; i < blocks.size(); ++i) SpliceMoved(program, part, blocks[i], movedParts[i], options.findText);
    KeepCodeStarts(program.entries, program.items);
    KeepCodeStarts(program.handlers, program.items);
    AddVicTexts(program, vic);
    program.pictures = graphics.Pictures(vic.graphics);
    ApplyUserTexts(program, map, *named);
    ApplyOperandForms(program, map, part, options);

    AppendTail(program, covered);
    IndexLabels(program, covered);
    return program;
}

void IndexLabels(AnalysedProgram& program, std::int64_t covered) {
    program.labelAt.assign(static_cast<std::size_t>(covered), -1);
    program.labelPlus.assign(static_cast<std::size_t>(covered), 0);
    std::size_t label = 0;
    for (const Item& item : program.items) {
        if (item.offset >= covered) break;
        while (label < program.labels.size() && program.labels[label].offset < item.offset) ++label;
        if (label == program.labels.size() || program.labels[label].offset != item.offset) continue;
        const std::int64_t end = std::min<std::int64_t>(covered, item.offset + item.length);
        for (std::int64_t o = item.offset; o < end; ++o) {
            program.labelAt[static_cast<std::size_t>(o)] = static_cast<std::int32_t>(label);
            program.labelPlus[static_cast<std::size_t>(o)] = static_cast<std::uint16_t>(o - item.offset);
        }
    }
}

}  // namespace korpel::analysis
