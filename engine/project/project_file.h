#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/marks.h"
#include "text/address_text.h"
#include "machines/machines.h"

namespace korpel::project {

// A marked range (analysis/marks.h: the kinds, their statements) and where
// the project file says it.
struct MarkedRange {
    text::AddressRange range;
    analysis::MarkKind kind = analysis::MarkKind::Data;
    int line = 0;  // the project file's line it came from, 0 for none
    text::AddressRange second{};  // a split table's other range (analysis::MarkMeaning::Split)
};

struct EntryPoint {
    std::uint16_t address = 0;
    int line = 0;
};

// A name, comment or note line for an address.
struct AddressText {
    std::uint16_t address = 0;
    std::string text;
    int line = 0;
};

// A number the user names: "constant WHITE 1".
struct NamedConstant {
    std::string name;
    std::uint16_t value = 0;
    std::string text;  // the value as written ("%00000011")
    int line = 0;
};

// A project: a program and what the user has told Korpel about it. The
// marks never overlap (a new one takes the bytes it shares from the older
// ones) and every list is kept in the order the file writes it, so writing
// an unchanged project gives the same bytes.
class Project {
public:
    std::string program;       // as the file names it: relative to the project's folder, absolute, or IMAGE:NAME
    std::vector<std::string> also;  // more files laid into the program's memory, in order, named
                                    // as the program is (and CART.crt:N, FILE@$ADDR)
    std::string sha256;        // 64 lower-case hex digits of the program file, or empty
    bool undocumented = false; // cpu 6510
    std::optional<machines::MachineId> machine;  // machine NAME; none: found from the file
    // The debugger's stops, in address order, each once: `break ADDR`
    // (an instruction start) and `watch RANGE` (a write into it).
    std::vector<std::uint16_t> breakpoints;
    std::vector<text::AddressRange> watches;

    const std::vector<EntryPoint>& Entries() const { return entries_; }
    const std::vector<MarkedRange>& Marks() const { return marks_; }
    // The split tables of addresses (`split LOW HIGH` and its kin), in the
    // order made; none shares a byte with a mark or with another.
    const std::vector<MarkedRange>& Splits() const { return splits_; }
    // The code that runs elsewhere (`runs START-END ADDRESS`: `second` the
    // addresses where it runs), by address; no two share a byte, loaded or
    // where they run.
    const std::vector<MarkedRange>& Runs() const { return runs_; }
    const std::vector<AddressText>& Names() const { return names_; }
    const std::vector<AddressText>& Comments() const { return comments_; }
    const std::vector<AddressText>& Notes() const { return notes_; }
    const std::vector<NamedConstant>& Constants() const { return constants_; }
    // How an instruction's operand is written: "decimal", "WHITE", "table+2"
    // (analysis/operand_forms.h).
    const std::vector<AddressText>& Operands() const { return operands_; }

    // The edits. Each keeps the order above.
    void AddEntry(std::uint16_t address, int line = 0);
    void RemoveEntry(std::uint16_t address);
    // Marks `range` as `kind`; without a kind, takes the marks off it, and
    // the code that runs elsewhere that shares a byte with it. A split
    // table that shares a byte with `range` goes as a whole.
    void SetMark(text::AddressRange range, std::optional<analysis::MarkKind> kind, int line = 0);
    // Adds a split table (its two ranges apart and of one length), taking
    // its bytes from the marks and the split tables that have them.
    void SetSplit(const MarkedRange& split);
    // Says the bytes of `runs.range` run at `runs.second`, in place of the
    // code that runs elsewhere sharing a byte with it (loaded or running).
    void SetRuns(const MarkedRange& runs);
    // Takes away the code that runs elsewhere sharing a byte with `range`;
    // the marks stay.
    void RemoveRuns(text::AddressRange range);
    // An empty text takes the name, the comment or the notes away.
    void SetName(std::uint16_t address, std::string name, int line = 0);
    void SetComment(std::uint16_t address, std::string text, int line = 0);
    void SetNotes(std::uint16_t address, const std::vector<std::string>& lines);
    void AddNote(std::uint16_t address, std::string text, int line = 0);
    // Names a number, or with `text` empty takes the name `name` (in any
    // case) away.
    void SetConstant(std::string name, std::uint16_t value, std::string text, int line = 0);
    // An empty form gives the operand its automatic form back.
    void SetOperand(std::uint16_t address, std::string form, int line = 0);

    const AddressText* NameAt(std::uint16_t address) const;
    const AddressText* CommentAt(std::uint16_t address) const;
    std::vector<std::string> NotesAt(std::uint16_t address) const;
    const AddressText* OperandAt(std::uint16_t address) const;
    const NamedConstant* ConstantNamed(std::string_view name) const;  // in any case
    // The address that carries `name` regardless of case, or nothing.
    std::optional<std::uint16_t> AddressOfName(std::string_view name) const;

    // The statements of a file, each list in the file's order, taken at
    // once: the project that adding them one by one (AddEntry, SetMark,
    // SetName, SetComment, AddNote) makes, in time linear in their number.
    // The names and the comments each give an address once.
    void Assign(std::vector<EntryPoint> entries, const std::vector<MarkedRange>& marks,
                std::vector<AddressText> names, std::vector<AddressText> comments, std::vector<AddressText> notes);

private:
    // Takes `name` of `address` out of byName_.
    void Unname(const std::string& name, std::uint16_t address);

    std::vector<EntryPoint> entries_;    // by address, each once
    std::vector<MarkedRange> marks_;     // by address, no two overlapping
    std::vector<MarkedRange> splits_;    // in the order made
    std::vector<MarkedRange> runs_;      // by address
    std::vector<AddressText> names_;     // by address, one each
    std::vector<AddressText> comments_;  // by address, one each
    std::vector<AddressText> notes_;     // by address; lines for one address in their order
    std::vector<NamedConstant> constants_;  // by name regardless of case, one each
    std::vector<AddressText> operands_;  // by address, one each
    // The address of each name, by its lower-case form, once asked for.
    mutable std::optional<std::unordered_multimap<std::string, std::uint16_t>> byName_;
};

// Why `name` cannot be a name, or empty when it can: letters, digits and
// "_", not starting with a digit, at most 64 characters, and no mnemonic,
// register or directive of a dialect Korpel writes.
std::string CheckName(std::string_view name);

// Reads a project file's text; `fileName` heads the errors
// ("hello.korpel:3: unknown statement "frobnicate""). On failure returns
// nothing with `error` saying why.
// Puts the breakpoints and watches in address order, each once.
void SortDebugStops(Project& project);

std::optional<Project> ParseProject(std::string_view text, std::string_view fileName, std::string& error);

// The project as its file: the header lines, then by kind, then by address.
std::string WriteProject(const Project& project);

}  // namespace korpel::project
