#include "project/project_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>

#include "text/address_text.h"
#include "analysis/operand_forms.h"
#include "text/names.h"
#include "source/source_names.h"

namespace korpel::project {

namespace {

constexpr std::size_t kLongestLine = 1000;
constexpr std::size_t kLongestName = 64;

using text::Lower;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `text` is UTF-8: every sequence well formed, no byte that cannot
// stand in UTF-8.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        if (text.size() - i <= more) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

template <typename T>
auto ByAddress(std::vector<T>& list, std::uint16_t address) {
    return std::lower_bound(list.begin(), list.end(), address, [](const T& t, std::uint16_t a) { return t.address < a; });
}

// `list` in address order, those at one address in the order given: the
// addresses with the places sorted, then each statement moved once.
template <typename T>
std::vector<T> ByAddressOnce(std::vector<T> list) {
    // A file Korpel wrote has them in address order already.
    if (std::is_sorted(list.begin(), list.end(), [](const T& a, const T& b) { return a.address < b.address; }))
        return list;
    std::vector<std::uint64_t> keys(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys[i] = std::uint64_t{list[i].address} << 32 | i;
    std::sort(keys.begin(), keys.end());
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (std::uint64_t key : keys) sorted.push_back(std::move(list[static_cast<std::size_t>(key & 0xFFFFFFFFu)]));
    return sorted;
}

// One statement: the keyword and the rest of the line after the blanks.
struct Statement {
    std::string_view keyword;
    std::string_view rest;
};

Statement Split(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::size_t rest = end;
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    return {line.substr(0, end), line.substr(rest)};
}

class Parser {
public:
    Parser(std::string_view fileName) : fileName_(fileName) {}

    std::optional<Project> Parse(std::string_view text, std::string& error) {
        int number = 0;
        for (std::size_t at = 0; at <= text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            ++number;
            const bool last = end == text.size();
            at = end + 1;
            if (last && line.empty()) break;
            if (!Line(line, number)) {
                error = error_;
                return std::nullopt;
            }
        }
        if (!versioned_) {
            error = std::string(fileName_) + ": not a Korpel project: its first statement is not \"korpel-project 1\"";
            return std::nullopt;
        }
        if (!hasProgram_) {
            error = std::string(fileName_) + ": the project names no program (\"program FILE\")";
            return std::nullopt;
        }
        project_.Assign(std::move(entries_), marks_, std::move(names_), std::move(comments_), std::move(notes_));
        for (NamedConstant& c : constants_) project_.SetConstant(std::move(c.name), c.value, std::move(c.text), c.line);
        for (AddressText& t : ByAddressOnce(std::move(operands_))) project_.SetOperand(t.address, std::move(t.text), t.line);
        for (const MarkedRange& split : splits_) project_.SetSplit(split);
        for (const MarkedRange& runs : runs_) project_.SetRuns(runs);
        SortDebugStops(project_);
        return std::move(project_);
    }

private:
    bool Fail(int line, const std::string& why) {
        error_ = std::string(fileName_) + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    bool Line(std::string_view line, int number) {
        if (line.size() > kLongestLine) return Fail(number, "the line is longer than 1,000 characters");
        if (line.find('\0') != std::string_view::npos) return Fail(number, "the line holds a NUL byte");
        if (!IsUtf8(line)) return Fail(number, "the line is not UTF-8 text");
        while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') return true;
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return Fail(number, "the line holds a control character");
        const Statement s = Split(line);
        if (!versioned_) {
            if (s.keyword != "korpel-project")
                return Fail(number, "not a Korpel project: the first statement must be \"korpel-project 1\"");
            return Version(s.rest, number);
        }
        if (s.keyword == "korpel-project") return Fail(number, "a second \"korpel-project\" statement");
        if (s.keyword == "program") return Program(s.rest, number);
        if (s.keyword == "also") return Also(s.rest, number);
        if (s.keyword == "sha256") return Sha256(s.rest, number);
        if (s.keyword == "cpu") return Cpu(s.rest, number);
        if (s.keyword == "machine") return Machine(s.rest, number);
        if (s.keyword == "entry") return Entry(s.rest, number);
        if (s.keyword == "break") return Break(s.rest, number);
        if (s.keyword == "watch") return Watch(s.rest, number);
        if (const analysis::MarkKindFacts* kind = analysis::FindMarkKind(s.keyword)) return Mark(kind->kind, s.rest, number);
        if (s.keyword == "label") return Label(s.rest, number);
        if (s.keyword == "constant") return Constant(s.rest, number);
        if (s.keyword == "operand") return Operand(s.rest, number);
        if (s.keyword == "comment" || s.keyword == "note") return Text(s.keyword, s.rest, number);
        return Fail(number, "unknown statement \"" + std::string(s.keyword) + "\"");
    }

    bool Version(std::string_view rest, int number) {
        const bool digits = !rest.empty() && rest.size() < 10 &&
                            std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) return Fail(number, "\"korpel-project\" takes a version number");
        if (rest != "1") {
            const bool newer = std::stoul(std::string(rest)) > 1;
            return Fail(number, newer ? "the project is of version " + std::string(rest) + ": it needs a newer Korpel"
                                      : "the project's version " + std::string(rest) + " is none Korpel knows");
        }
        versioned_ = true;
        return true;
    }

    bool Once(bool& seen, std::string_view keyword, int number) {
        if (seen) return Fail(number, "a second \"" + std::string(keyword) + "\" statement");
        seen = true;
        return true;
    }

    bool Program(std::string_view rest, int number) {
        if (!Once(hasProgram_, "program", number)) return false;
        if (rest.empty()) return Fail(number, "\"program\" needs a file name");
        project_.program = std::string(rest);
        return true;
    }

    bool Also(std::string_view rest, int number) {
        if (rest.empty()) return Fail(number, "\"also\" needs a file name");
        project_.also.emplace_back(rest);
        return true;
    }

    bool Sha256(std::string_view rest, int number) {
        if (!Once(hasSha_, "sha256", number)) return false;
        if (rest.size() != 64 || !std::all_of(rest.begin(), rest.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return Fail(number, "\"sha256\" takes 64 hex digits");
        project_.sha256 = Lower(rest);
        return true;
    }

    bool Cpu(std::string_view rest, int number) {
        if (!Once(hasCpu_, "cpu", number)) return false;
        if (rest != "6502" && rest != "6510") return Fail(number, "\"cpu\" takes 6502 or 6510");
        project_.undocumented = rest == "6510";
        return true;
    }

    bool Machine(std::string_view rest, int number) {
        if (!Once(hasMachine_, "machine", number)) return false;
        const machines::Machine* machine = machines::FindMachine(rest);
        if (machine == nullptr)
            return Fail(number, "\"machine\" takes one of " + machines::MachineNameList());
        project_.machine = machine->id;
        return true;
    }

    bool Entry(std::string_view rest, int number) {
        std::string why;
        const auto address = text::ParseAddress(rest, why);
        if (!address) return Fail(number, why);
        // The first statement for an address stands.
        if (!entered_[*address]) entries_.push_back({*address, number});
        entered_[*address] = true;
        return true;
    }

    bool Break(std::string_view rest, int number) {
        std::string why;
        const auto address = text::ParseAddress(rest, why);
        if (!address) return Fail(number, why);
        project_.breakpoints.push_back(*address);
        return true;
    }

    bool Watch(std::string_view rest, int number) {
        std::string why;
        const auto range = text::ParseAddressRange(rest, why);
        if (!range) return Fail(number, why);
        project_.watches.push_back(*range);
        return true;
    }

    bool Mark(analysis::MarkKind kind, std::string_view rest, int number) {
        std::string why;
        if (analysis::FactsOf(kind).meaning == analysis::MarkMeaning::Moved) {
            // "runs $0900-$09FF $C000": where it is loaded, where it runs.
            const Statement two = Split(rest);
            if (two.rest.empty()) return Fail(number, "\"runs\" needs a range and the address it runs at, START-END ADDRESS");
            const auto range = text::ParseAddressRange(two.keyword, why);
            if (!range) return Fail(number, why);
            const auto run = text::ParseAddress(two.rest, why);
            if (!run) return Fail(number, why);
            const int last = *run + (range->last - range->first);
            if (last > 0xFFFF)
                return Fail(number, "\"runs\": " + text::FormatRange(range->first, range->last) + " at " + text::FormatAddress(*run) +
                                        " would run past $FFFF");
            runs_.push_back({*range, kind, number, {*run, static_cast<std::uint16_t>(last)}});
            return true;
        }
        if (analysis::FactsOf(kind).meaning == analysis::MarkMeaning::Split) {
            // Two ranges: "split $1000-$100F $1010-$101F".
            const Statement two = Split(rest);
            const std::string keyword(analysis::FactsOf(kind).keyword);
            if (two.rest.empty()) return Fail(number, "\"" + keyword + "\" needs two ranges, START-END START-END");
            const auto first = text::ParseAddressRange(two.keyword, why);
            if (!first) return Fail(number, why);
            const auto second = text::ParseAddressRange(two.rest, why);
            if (!second) return Fail(number, why);
            why = analysis::CheckSplit(*first, *second);
            if (!why.empty()) return Fail(number, "\"" + keyword + "\": " + why);
            splits_.push_back({*first, kind, number, *second});
            return true;
        }
        const auto range = text::ParseAddressRange(rest, why);
        if (!range) return Fail(number, why);
        marks_.push_back({*range, kind, number});
        return true;
    }

    // The address, then the text after the blanks; an empty text is refused.
    bool AddressAndText(std::string_view keyword, std::string_view rest, int number, std::uint16_t& address,
                        std::string_view& text) {
        const Statement s = Split(rest);
        std::string why;
        const auto parsed = text::ParseAddress(s.keyword, why);
        if (!parsed) return Fail(number, s.keyword.empty() ? "\"" + std::string(keyword) + "\" needs an address" : why);
        address = *parsed;
        text = s.rest;
        if (text.empty())
            return Fail(number, "\"" + std::string(keyword) + "\" needs " +
                                    (keyword == "label"     ? "a name"
                                     : keyword == "operand" ? "a form"
                                                            : "a text") +
                                    " after the address");
        return true;
    }

    bool Label(std::string_view rest, int number) {
        std::uint16_t address = 0;
        std::string_view name;
        if (!AddressAndText("label", rest, number, address, name)) return false;
        const std::string why = CheckName(name);
        if (!why.empty()) return Fail(number, why);
        if (const int earlier = named_[address]; earlier >= 0)
            return Fail(number, text::FormatAddress(address) + " has a name already: \"" +
                                    names_[static_cast<std::size_t>(earlier)].text + "\"");
        std::string lower = Lower(name);
        if (const auto other = addressOfName_.find(lower); other != addressOfName_.end())
            return Fail(number, "the name \"" + std::string(name) + "\" is given to " + text::FormatAddress(other->second) +
                                    " already");
        if (const auto constant = constantLines_.find(lower); constant != constantLines_.end())
            return Fail(number, "the name \"" + std::string(name) + "\" is a constant's already (line " +
                                    std::to_string(constant->second) + ")");
        named_[address] = static_cast<int>(names_.size());
        addressOfName_.emplace(std::move(lower), address);
        names_.push_back({address, std::string(name), number});
        return true;
    }

    bool Constant(std::string_view rest, int number) {
        const Statement s = Split(rest);
        if (s.keyword.empty()) return Fail(number, "\"constant\" needs a name and a number");
        std::string why = CheckName(s.keyword);
        if (!why.empty()) return Fail(number, why);
        if (s.rest.empty()) return Fail(number, "\"constant\" needs a number after the name");
        const std::optional<std::uint16_t> value = analysis::ParseConstantValue(s.rest, why);
        if (!value) return Fail(number, why);
        const std::string quoted = "the name \"" + std::string(s.keyword) + "\"";
        std::string lower = Lower(s.keyword);
        if (constantLines_.count(lower) != 0) return Fail(number, quoted + " is a constant's already");
        if (const auto other = addressOfName_.find(lower); other != addressOfName_.end())
            return Fail(number, quoted + " is given to " + text::FormatAddress(other->second) + " already");
        constantLines_.emplace(std::move(lower), number);
        constants_.push_back({std::string(s.keyword), *value, std::string(s.rest), number});
        return true;
    }

    bool Operand(std::string_view rest, int number) {
        std::uint16_t address = 0;
        std::string_view form;
        if (!AddressAndText("operand", rest, number, address, form)) return false;
        std::string why;
        if (!analysis::ParseOperandForm(form, why)) return Fail(number, why);
        if (formed_[address]) return Fail(number, text::FormatAddress(address) + " has an operand form already");
        formed_[address] = true;
        operands_.push_back({address, std::string(form), number});
        return true;
    }

    bool Text(std::string_view keyword, std::string_view rest, int number) {
        std::uint16_t address = 0;
        std::string_view text;
        if (!AddressAndText(keyword, rest, number, address, text)) return false;
        if (keyword == "note") {
            notes_.push_back({address, std::string(text), number});
            return true;
        }
        if (commented_[address]) return Fail(number, text::FormatAddress(address) + " has a comment already");
        commented_[address] = true;
        comments_.push_back({address, std::string(text), number});
        return true;
    }

    std::string_view fileName_;
    Project project_;
    // The statements in the file's order, checked as they come and taken
    // into the project at once at the end.
    std::vector<EntryPoint> entries_;
    std::vector<MarkedRange> marks_;
    std::vector<MarkedRange> splits_;
    std::vector<MarkedRange> runs_;
    std::vector<AddressText> names_, comments_, notes_;
    std::vector<bool> entered_ = std::vector<bool>(0x10000), commented_ = std::vector<bool>(0x10000);
    std::vector<int> named_ = std::vector<int>(0x10000, -1);  // index into names_
    std::unordered_map<std::string, std::uint16_t> addressOfName_;  // by the name in lower case
    std::vector<NamedConstant> constants_;
    std::vector<AddressText> operands_;
    std::vector<bool> formed_ = std::vector<bool>(0x10000);
    std::unordered_map<std::string, int> constantLines_;  // by the name in lower case
    std::string error_;
    bool versioned_ = false, hasProgram_ = false, hasSha_ = false, hasCpu_ = false, hasMachine_ = false;
};

}  // namespace

void Project::AddEntry(std::uint16_t address, int line) {
    auto it = ByAddress(entries_, address);
    if (it == entries_.end() || it->address != address) entries_.insert(it, {address, line});
}

void Project::RemoveEntry(std::uint16_t address) {
    auto it = ByAddress(entries_, address);
    if (it != entries_.end() && it->address == address) entries_.erase(it);
}

void Project::SetMark(text::AddressRange range, std::optional<analysis::MarkKind> kind, int line) {
    auto shares = [&](const text::AddressRange& r) { return r.first <= range.last && range.first <= r.last; };
    std::erase_if(splits_, [&](const MarkedRange& s) { return shares(s.range) || shares(s.second); });
    if (!kind) RemoveRuns(range);
    // The marks are in address order and never overlap, so those that share
    // bytes with `range` stand together: the first whose end is not before
    // it, up to the first that starts behind it.
    const auto first = std::lower_bound(marks_.begin(), marks_.end(), range.first,
                                        [](const MarkedRange& m, std::uint16_t a) { return m.range.last < a; });
    auto last = first;
    while (last != marks_.end() && last->range.first <= range.last) ++last;
    // The parts outside the new range stay.
    std::vector<MarkedRange> pieces;
    if (first != last && first->range.first < range.first)
        pieces.push_back({{first->range.first, static_cast<std::uint16_t>(range.first - 1)}, first->kind, first->line});
    if (kind) pieces.push_back({range, *kind, line});
    if (first != last && std::prev(last)->range.last > range.last) {
        const MarkedRange& end = *std::prev(last);
        pieces.push_back({{static_cast<std::uint16_t>(range.last + 1), end.range.last}, end.kind, end.line});
    }
    marks_.insert(marks_.erase(first, last), pieces.begin(), pieces.end());
}

void Project::SetSplit(const MarkedRange& split) {
    SetMark(split.range, std::nullopt);
    SetMark(split.second, std::nullopt);
    splits_.push_back(split);
}

void Project::SetRuns(const MarkedRange& runs) {
    auto meets = [](const text::AddressRange& a, const text::AddressRange& b) { return a.first <= b.last && b.first <= a.last; };
    std::erase_if(runs_, [&](const MarkedRange& r) { return meets(r.range, runs.range) || meets(r.second, runs.second); });
    const auto at = std::lower_bound(runs_.begin(), runs_.end(), runs.range.first,
                                     [](const MarkedRange& r, std::uint16_t a) { return r.range.first < a; });
    runs_.insert(at, runs);
}

void Project::RemoveRuns(text::AddressRange range) {
    std::erase_if(runs_, [&](const MarkedRange& r) { return r.range.first <= range.last && range.first <= r.range.last; });
}

void Project::SetName(std::uint16_t address, std::string name, int line) {
    auto it = ByAddress(names_, address);
    const bool there = it != names_.end() && it->address == address;
    if (there) Unname(it->text, address);
    if (!name.empty() && byName_) byName_->emplace(Lower(name), address);
    if (name.empty()) {
        if (there) names_.erase(it);
    } else if (there) {
        it->text = std::move(name);
        it->line = line;
    } else {
        names_.insert(it, {address, std::move(name), line});
    }
}

void Project::Unname(const std::string& name, std::uint16_t address) {
    if (!byName_) return;
    const auto [first, last] = byName_->equal_range(Lower(name));
    for (auto it = first; it != last; ++it)
        if (it->second == address) {
            byName_->erase(it);
            return;
        }
}

void Project::SetComment(std::uint16_t address, std::string text, int line) {
    auto it = ByAddress(comments_, address);
    const bool there = it != comments_.end() && it->address == address;
    if (text.empty()) {
        if (there) comments_.erase(it);
    } else if (there) {
        it->text = std::move(text);
        it->line = line;
    } else {
        comments_.insert(it, {address, std::move(text), line});
    }
}

void Project::SetNotes(std::uint16_t address, const std::vector<std::string>& lines) {
    auto first = ByAddress(notes_, address);
    auto last = first;
    while (last != notes_.end() && last->address == address) ++last;
    first = notes_.erase(first, last);
    std::vector<AddressText> added;
    for (const std::string& text : lines) added.push_back({address, text, 0});
    notes_.insert(first, added.begin(), added.end());
}

void Project::AddNote(std::uint16_t address, std::string text, int line) {
    auto it = std::upper_bound(notes_.begin(), notes_.end(), address,
                               [](std::uint16_t a, const AddressText& t) { return a < t.address; });
    notes_.insert(it, {address, std::move(text), line});
}

void Project::SetConstant(std::string name, std::uint16_t value, std::string text, int line) {
    const std::string lower = Lower(name);
    std::erase_if(constants_, [&](const NamedConstant& c) { return Lower(c.name) == lower; });
    if (text.empty()) return;
    auto it = std::lower_bound(constants_.begin(), constants_.end(), lower,
                               [](const NamedConstant& c, const std::string& l) { return Lower(c.name) < l; });
    constants_.insert(it, {std::move(name), value, std::move(text), line});
}

void Project::SetOperand(std::uint16_t address, std::string form, int line) {
    auto it = ByAddress(operands_, address);
    const bool there = it != operands_.end() && it->address == address;
    if (form.empty()) {
        if (there) operands_.erase(it);
    } else if (there) {
        it->text = std::move(form);
        it->line = line;
    } else {
        operands_.insert(it, {address, std::move(form), line});
    }
}

const AddressText* Project::OperandAt(std::uint16_t address) const {
    auto it = std::lower_bound(operands_.begin(), operands_.end(), address,
                               [](const AddressText& t, std::uint16_t a) { return t.address < a; });
    return it != operands_.end() && it->address == address ? &*it : nullptr;
}

const NamedConstant* Project::ConstantNamed(std::string_view name) const {
    const std::string lower = Lower(name);
    for (const NamedConstant& c : constants_)
        if (Lower(c.name) == lower) return &c;
    return nullptr;
}

const AddressText* Project::NameAt(std::uint16_t address) const {
    auto it = std::lower_bound(names_.begin(), names_.end(), address,
                               [](const AddressText& t, std::uint16_t a) { return t.address < a; });
    return it != names_.end() && it->address == address ? &*it : nullptr;
}

const AddressText* Project::CommentAt(std::uint16_t address) const {
    auto it = std::lower_bound(comments_.begin(), comments_.end(), address,
                               [](const AddressText& t, std::uint16_t a) { return t.address < a; });
    return it != comments_.end() && it->address == address ? &*it : nullptr;
}

std::vector<std::string> Project::NotesAt(std::uint16_t address) const {
    std::vector<std::string> lines;
    for (const AddressText& t : notes_)
        if (t.address == address) lines.push_back(t.text);
    return lines;
}

std::optional<std::uint16_t> Project::AddressOfName(std::string_view name) const {
    if (!byName_) {
        // Made at the first question, not for every project read.
        byName_.emplace();
        byName_->reserve(names_.size());
        for (const AddressText& t : names_) byName_->emplace(Lower(t.text), t.address);
    }
    const auto [first, last] = byName_->equal_range(Lower(name));
    if (first == last) return std::nullopt;
    // Where two addresses carry it, the lower.
    return std::min_element(first, last, [](const auto& a, const auto& b) { return a.second < b.second; })->second;
}

void Project::Assign(std::vector<EntryPoint> entries, const std::vector<MarkedRange>& marks,
                     std::vector<AddressText> names, std::vector<AddressText> comments, std::vector<AddressText> notes) {
    entries_ = ByAddressOnce(std::move(entries));
    names_ = ByAddressOnce(std::move(names));
    byName_.reset();
    comments_ = ByAddressOnce(std::move(comments));
    // A note goes behind the notes already at its address.
    notes_ = ByAddressOnce(std::move(notes));
    // Marks that share no byte stand as they are, in address order.
    std::vector<MarkedRange> sorted = marks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MarkedRange& a, const MarkedRange& b) { return a.range.first < b.range.first; });
    const bool apart = std::adjacent_find(sorted.begin(), sorted.end(), [](const MarkedRange& a, const MarkedRange& b) {
                           return b.range.first <= a.range.last;
                       }) == sorted.end();
    if (apart) {
        marks_ = std::move(sorted);
        return;
    }
    // Each byte belongs to the last mark that covers it, as SetMark one
    // after the other leaves it: the marks from the last, each taking the
    // bytes no later one took (`next` leads past the bytes taken), then the
    // runs of bytes of one mark in address order.
    constexpr std::size_t kAddresses = 0x10000;
    std::vector<int> owner(kAddresses, -1);
    std::vector<std::uint32_t> next(kAddresses + 1);
    for (std::uint32_t a = 0; a <= kAddresses; ++a) next[a] = a;
    auto free = [&](std::uint32_t a) {
        std::uint32_t root = a;
        while (next[root] != root) root = next[root];
        while (next[a] != root) a = std::exchange(next[a], root);
        return root;
    };
    for (std::size_t i = marks.size(); i-- > 0;) {
        const text::AddressRange& r = marks[i].range;
        for (std::uint32_t a = free(r.first); a <= r.last; a = free(a)) {
            owner[a] = static_cast<int>(i);
            next[a] = a + 1;
        }
    }
    marks_.clear();
    for (std::uint32_t a = 0; a < kAddresses;) {
        const int mark = owner[a];
        std::uint32_t end = a + 1;
        while (end < kAddresses && owner[end] == mark) ++end;
        if (mark >= 0) {
            const MarkedRange& m = marks[static_cast<std::size_t>(mark)];
            marks_.push_back({{static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(end - 1)}, m.kind, m.line});
        }
        a = end;
    }
}

std::string CheckName(std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return "a name is empty";
    if (name.size() > kLongestName) return "the name " + quoted + " is longer than 64 characters";
    if (std::isdigit(static_cast<unsigned char>(name.front())))
        return "the name " + quoted + " starts with a digit";
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') || static_cast<unsigned char>(c) >= 0x80)
            return "the name " + quoted + " holds a character other than letters, digits and \"_\"";
    if (source::ReservedInAnyDialect(name))
        return "the name " + quoted + " is a mnemonic, register or directive of an assembler";
    return {};
}

void SortDebugStops(Project& project) {
    std::ranges::sort(project.breakpoints);
    project.breakpoints.erase(std::unique(project.breakpoints.begin(), project.breakpoints.end()), project.breakpoints.end());
    const auto key = [](const text::AddressRange& r) { return std::pair{r.first, r.last}; };
    std::ranges::sort(project.watches, {}, key);
    project.watches.erase(std::unique(project.watches.begin(), project.watches.end(),
                                      [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                          project.watches.end());
}

std::optional<Project> ParseProject(std::string_view text, std::string_view fileName, std::string& error) {
    return Parser(fileName).Parse(text, error);
}

std::string WriteProject(const Project& project) {
    std::string out = "korpel-project 1\n";
    out += "program " + project.program + "\n";
    for (const std::string& file : project.also) out += "also " + file + "\n";
    if (!project.sha256.empty()) out += "sha256 " + project.sha256 + "\n";
    if (project.undocumented) out += "cpu 6510\n";
    if (project.machine) out += "machine " + std::string(machines::MachineOf(*project.machine).name) + "\n";
    for (const EntryPoint& e : project.Entries()) out += "entry " + text::FormatAddress(e.address) + "\n";
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds())
        for (const MarkedRange& m : project.Marks())
            if (m.kind == kind.kind)
                out += std::string(kind.keyword) + " " + text::FormatRange(m.range.first, m.range.last) + "\n";
    for (const MarkedRange& m : project.Runs())
        out += "runs " + text::FormatRange(m.range.first, m.range.last) + " " + text::FormatAddress(m.second.first) + "\n";
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds())
        for (const MarkedRange& m : project.Splits())
            if (m.kind == kind.kind)
                out += std::string(kind.keyword) + " " + text::FormatRange(m.range.first, m.range.last) + " " +
                       text::FormatRange(m.second.first, m.second.last) + "\n";
    for (const AddressText& t : project.Names()) out += "label " + text::FormatAddress(t.address) + " " + t.text + "\n";
    for (const NamedConstant& c : project.Constants()) out += "constant " + c.name + " " + c.text + "\n";
    for (const AddressText& t : project.Operands()) out += "operand " + text::FormatAddress(t.address) + " " + t.text + "\n";
    for (const AddressText& t : project.Comments()) out += "comment " + text::FormatAddress(t.address) + " " + t.text + "\n";
    for (const AddressText& t : project.Notes()) out += "note " + text::FormatAddress(t.address) + " " + t.text + "\n";
    Project sorted;
    sorted.breakpoints = project.breakpoints;
    sorted.watches = project.watches;
    SortDebugStops(sorted);
    for (const std::uint16_t address : sorted.breakpoints) out += "break " + text::FormatAddress(address) + "\n";
    for (const text::AddressRange& r : sorted.watches) out += "watch " + text::FormatRange(r.first, r.last) + "\n";
    return out;
}

}  // namespace korpel::project
