#include "project/project_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "text/address_text.h"
#include "source/source_names.h"

namespace korpel::project {

namespace {

constexpr std::size_t kLongestLine = 1000;
constexpr std::size_t kLongestName = 64;

constexpr MarkKind kMarkKinds[] = {MarkKind::Code,    MarkKind::Data,      MarkKind::Text,
                                   MarkKind::Screen,  MarkKind::Words,     MarkKind::Sprites,
                                   MarkKind::SpritesMc, MarkKind::Chars,   MarkKind::CharsMc};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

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
        return project_;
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
        for (MarkKind kind : kMarkKinds)
            if (s.keyword == MarkKeyword(kind)) return Mark(kind, s.rest, number);
        if (s.keyword == "label") return Label(s.rest, number);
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
        project_.AddEntry(*address, number);
        return true;
    }

    bool Mark(MarkKind kind, std::string_view rest, int number) {
        std::string why;
        const auto range = text::ParseAddressRange(rest, why);
        if (!range) return Fail(number, why);
        project_.SetMark(*range, kind, number);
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
                                    (keyword == "label" ? "a name" : "a text") + " after the address");
        return true;
    }

    bool Label(std::string_view rest, int number) {
        std::uint16_t address = 0;
        std::string_view name;
        if (!AddressAndText("label", rest, number, address, name)) return false;
        const std::string why = CheckName(name);
        if (!why.empty()) return Fail(number, why);
        if (project_.NameAt(address))
            return Fail(number, text::FormatAddress(address) + " has a name already: \"" + project_.NameAt(address)->text + "\"");
        if (const auto other = project_.AddressOfName(name))
            return Fail(number, "the name \"" + std::string(name) + "\" is given to " + text::FormatAddress(*other) + " already");
        project_.SetName(address, std::string(name), number);
        return true;
    }

    bool Text(std::string_view keyword, std::string_view rest, int number) {
        std::uint16_t address = 0;
        std::string_view text;
        if (!AddressAndText(keyword, rest, number, address, text)) return false;
        if (keyword == "note") {
            project_.AddNote(address, std::string(text), number);
            return true;
        }
        if (project_.CommentAt(address)) return Fail(number, text::FormatAddress(address) + " has a comment already");
        project_.SetComment(address, std::string(text), number);
        return true;
    }

    std::string_view fileName_;
    Project project_;
    std::string error_;
    bool versioned_ = false, hasProgram_ = false, hasSha_ = false, hasCpu_ = false, hasMachine_ = false;
};

}  // namespace

std::string_view MarkKeyword(MarkKind kind) {
    switch (kind) {
        case MarkKind::Code: return "code";
        case MarkKind::Data: return "data";
        case MarkKind::Text: return "text";
        case MarkKind::Screen: return "screen";
        case MarkKind::Words: return "words";
        case MarkKind::Sprites: return "sprites";
        case MarkKind::SpritesMc: return "sprites-mc";
        case MarkKind::Chars: return "chars";
        case MarkKind::CharsMc: return "chars-mc";
    }
    return "data";
}

void Project::AddEntry(std::uint16_t address, int line) {
    auto it = ByAddress(entries_, address);
    if (it == entries_.end() || it->address != address) entries_.insert(it, {address, line});
}

void Project::RemoveEntry(std::uint16_t address) {
    auto it = ByAddress(entries_, address);
    if (it != entries_.end() && it->address == address) entries_.erase(it);
}

void Project::SetMark(text::AddressRange range, std::optional<MarkKind> kind, int line) {
    std::vector<MarkedRange> kept;
    kept.reserve(marks_.size() + 2);
    for (const MarkedRange& m : marks_) {
        if (m.range.last < range.first || m.range.first > range.last) {
            kept.push_back(m);
            continue;
        }
        // The parts outside the new range stay.
        if (m.range.first < range.first)
            kept.push_back({{m.range.first, static_cast<std::uint16_t>(range.first - 1)}, m.kind, m.line});
        if (m.range.last > range.last)
            kept.push_back({{static_cast<std::uint16_t>(range.last + 1), m.range.last}, m.kind, m.line});
    }
    if (kind) kept.push_back({range, *kind, line});
    std::sort(kept.begin(), kept.end(), [](const MarkedRange& a, const MarkedRange& b) { return a.range.first < b.range.first; });
    marks_ = std::move(kept);
}

void Project::SetName(std::uint16_t address, std::string name, int line) {
    auto it = ByAddress(names_, address);
    const bool there = it != names_.end() && it->address == address;
    if (name.empty()) {
        if (there) names_.erase(it);
    } else if (there) {
        it->text = std::move(name);
        it->line = line;
    } else {
        names_.insert(it, {address, std::move(name), line});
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
    const std::string lower = Lower(name);
    for (const AddressText& t : names_)
        if (Lower(t.text) == lower) return t.address;
    return std::nullopt;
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
    for (MarkKind kind : kMarkKinds)
        for (const MarkedRange& m : project.Marks())
            if (m.kind == kind)
                out += std::string(MarkKeyword(kind)) + " " + text::FormatAddress(m.range.first) + "-" + text::FormatAddress(m.range.last) + "\n";
    for (const AddressText& t : project.Names()) out += "label " + text::FormatAddress(t.address) + " " + t.text + "\n";
    for (const AddressText& t : project.Comments()) out += "comment " + text::FormatAddress(t.address) + " " + t.text + "\n";
    for (const AddressText& t : project.Notes()) out += "note " + text::FormatAddress(t.address) + " " + t.text + "\n";
    return out;
}

}  // namespace korpel::project
