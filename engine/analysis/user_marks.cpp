#include "analysis/user_marks.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>

#include "analysis/labeller.h"
#include "text/names.h"

namespace korpel::analysis {

namespace {

bool Inside(const CodeMap& map, int address) { return map.OffsetOf(address) >= 0; }

// `name` changed just enough to be free of `taken`, which it then joins.
std::string Unique(const std::string& name, std::unordered_set<std::string>& taken) {
    std::string unique = text::UniqueName(name, [&](const std::string& n) { return taken.count(text::Lower(n)) != 0; });
    taken.insert(text::Lower(unique));
    return unique;
}

}  // namespace

std::vector<MarkedKind> MarkedKinds(const CodeMap& map, const AnalysisOptions& options) {
    std::vector<MarkedKind> kinds;
    // By meaning, the later range of one winning: text, then screen codes,
    // then address tables.
    for (const auto& [meaning, marked] : {std::pair{MarkMeaning::Text, MarkedKind::Text},
                                          std::pair{MarkMeaning::Screen, MarkedKind::Screen},
                                          std::pair{MarkMeaning::Words, MarkedKind::Words}})
        for (const Mark& mark : options.marks) {
            if (FactsOf(mark.kind).meaning != meaning) continue;
            if (kinds.empty()) kinds.assign(static_cast<std::size_t>(map.Size()), MarkedKind::None);
            for (int a = mark.range.first; a <= mark.range.last; ++a)
                if (Inside(map, a)) kinds[static_cast<std::size_t>(map.OffsetOf(a))] = marked;
        }
    return kinds;
}

void AddWordTargets(const CodeMap& map, const std::vector<MarkedKind>& kinds, std::vector<std::uint8_t>& targets) {
    for (std::int64_t o = 0; o + 1 < static_cast<std::int64_t>(kinds.size());) {
        if (kinds[static_cast<std::size_t>(o)] != MarkedKind::Words) {
            ++o;
            continue;
        }
        // A run of words pairs from its own start.
        std::int64_t end = o;
        while (end < static_cast<std::int64_t>(kinds.size()) && kinds[static_cast<std::size_t>(end)] == MarkedKind::Words)
            ++end;
        for (; o + 1 < end; o += 2) {
            const std::int64_t to = map.OffsetOf(map.Byte(o) | map.Byte(o + 1) << 8);
            if (to >= 0) targets[static_cast<std::size_t>(to)] = 1;
        }
        o = end;
    }
}

void AppendMarkedItems(std::vector<Item>& items, const CodeMap& map, std::int64_t from, std::int64_t to,
                       MarkedKind kind, const std::vector<std::uint8_t>& breaks) {
    const int most = kind == MarkedKind::Words ? 2 : kTextLineBytes;
    const ItemKind itemKind = kind == MarkedKind::Words    ? ItemKind::Word
                              : kind == MarkedKind::Screen ? ItemKind::ScreenText
                                                           : ItemKind::Text;
    std::int64_t o = from;
    while (o < to) {
        std::int64_t end = o + 1;
        while (end < to && end < o + most && !breaks[static_cast<std::size_t>(end)]) ++end;
        Item& item = items.emplace_back();
        item.offset = o;
        item.length = static_cast<std::uint32_t>(end - o);
        item.kind = itemKind;
        if (kind == MarkedKind::Words && item.length == 2) item.target = map.Byte(o) | map.Byte(o + 1) << 8;
        if (kind == MarkedKind::Words && item.length == 1) item.kind = ItemKind::Data;
        o = end;
    }
}

void AddUserBreaks(const CodeMap& map, const AnalysisOptions& options, std::vector<std::uint8_t>& breaks) {
    for (const auto* texts : {&options.names, &options.comments, &options.notes})
        for (const UserText& t : *texts)
            if (Inside(map, t.address)) breaks[static_cast<std::size_t>(map.OffsetOf(t.address))] = 1;
    // A mark changes its own bytes only: the data line it starts in ends
    // where it starts, and the one it ends in where it ends.
    for (const Mark& mark : options.marks) {
        if (FactsOf(mark.kind).meaning == MarkMeaning::Split && Inside(map, mark.second.first))
            breaks[static_cast<std::size_t>(map.OffsetOf(mark.second.first))] = 1;
        if (Inside(map, mark.range.first)) breaks[static_cast<std::size_t>(map.OffsetOf(mark.range.first))] = 1;
        if (mark.range.last < 0xFFFF && Inside(map, mark.range.last + 1))
            breaks[static_cast<std::size_t>(map.OffsetOf(mark.range.last + 1))] = 1;
    }
}

void AddNamedTargets(const CodeMap& map, const AnalysisOptions& options, const std::vector<Item>& items,
                     std::vector<std::uint8_t>& targets) {
    const ItemFinder finder(items, map.Size(), options.names.size());
    for (const UserText& name : options.names) {
        const std::int64_t o = map.OffsetOf(name.address);
        if (o < 0) continue;
        const Item* item = finder.Covering(o);
        if (item && item->offset == o) targets[static_cast<std::size_t>(o)] = 1;
    }
}

void ApplyUserTexts(AnalysedProgram& program, const CodeMap& map, const AnalysisOptions& options) {
    // Names: labels at items, equates for the rest.
    std::unordered_set<std::string> userNames;
    std::vector<std::uint8_t> ownLabel(program.labels.size(), 0);
    std::vector<Symbol> added;
    const ItemFinder items(program.items, map.Size(), options.names.size() + options.comments.size() + options.notes.size());
    for (const UserText& name : options.names) {
        userNames.insert(text::Lower(name.text));
        const std::int64_t o = map.OffsetOf(name.address);
        if (o >= 0) {
            const Item* item = items.Covering(o);
            auto label = std::lower_bound(program.labels.begin(), program.labels.end(), o,
                                          [](const Label& l, std::int64_t offset) { return l.offset < offset; });
            if (item && item->offset == o && label != program.labels.end() && label->offset == o) {
                label->name = name.text;
                ownLabel[static_cast<std::size_t>(label - program.labels.begin())] = 1;
                continue;
            }
            program.innerSymbols = true;
        }
        auto symbol = std::lower_bound(program.symbols.begin(), program.symbols.end(), name.address,
                                       [](const Symbol& s, int a) { return s.address < a; });
        if (symbol != program.symbols.end() && symbol->address == name.address) {
            symbol->name = name.text;
            symbol->user = true;
        } else {
            added.push_back(Symbol{name.text, name.address, 1, true});
        }
    }
    // The new equates join the machine's in address order, once: where two
    // name one address, the later.
    std::stable_sort(added.begin(), added.end(), [](const Symbol& a, const Symbol& b) { return a.address < b.address; });
    std::vector<Symbol> kept;
    kept.reserve(added.size());
    for (Symbol& symbol : added) {
        if (!kept.empty() && kept.back().address == symbol.address)
            kept.back() = std::move(symbol);
        else
            kept.push_back(std::move(symbol));
    }
    const std::size_t machine = program.symbols.size();
    program.symbols.insert(program.symbols.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    std::inplace_merge(program.symbols.begin(), program.symbols.begin() + static_cast<std::ptrdiff_t>(machine),
                       program.symbols.end(), [](const Symbol& a, const Symbol& b) { return a.address < b.address; });
    for (const Constant& constant : options.constants) userNames.insert(text::Lower(constant.name));
    if (!userNames.empty()) {
        // The automatic names give way to the user's.
        std::unordered_set<std::string> taken = userNames;
        for (const Label& label : program.labels) taken.insert(text::Lower(label.name));
        for (const Symbol& symbol : program.symbols) taken.insert(text::Lower(symbol.name));
        for (std::size_t i = 0; i < program.labels.size(); ++i)
            if (!ownLabel[i] && userNames.count(text::Lower(program.labels[i].name)) != 0)
                program.labels[i].name = Unique(program.labels[i].name, taken);
        for (Symbol& symbol : program.symbols)
            if (!symbol.user && userNames.count(text::Lower(symbol.name)) != 0) symbol.name = Unique(symbol.name, taken);
    }

    // Comments: the item that holds the address takes it.
    for (const UserText& comment : options.comments) {
        const std::int64_t o = map.OffsetOf(comment.address);
        if (o < 0) continue;
        const Item* holder = items.Covering(o);
        if (!holder) continue;
        Item& item = program.items[static_cast<std::size_t>(holder - program.items.data())];
        if (item.userComment)
            item.comment += "; " + comment.text;
        else
            item.comment = comment.text;
        item.userComment = true;
    }

    // Notes: above the item that holds the address, in address order, the
    // lines for one address in the order given.
    std::vector<UserText> notes = options.notes;
    std::stable_sort(notes.begin(), notes.end(), [](const UserText& a, const UserText& b) { return a.address < b.address; });
    for (const UserText& note : notes) {
        const std::int64_t o = map.OffsetOf(note.address);
        if (o < 0) continue;
        const Item* item = items.Covering(o);
        if (item) program.notes.push_back({item->offset, note.text});
    }
}

}  // namespace korpel::analysis
