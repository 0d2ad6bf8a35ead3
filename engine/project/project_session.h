#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "listing/listing_options.h"
#include "machines/machines.h"
#include "project/project_file.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::project {

// What an edit came to.
enum class Edit { Refused, Unchanged, Changed };

// The longest comment, and the longest line of a note, an edit takes: a
// statement's line holds the keyword and the address besides the text.
inline constexpr std::size_t kLongestText = 980;

// What a saved project keeps of the listing's options beside the edits.
struct KeptOptions {
    bool undocumented = false;                   // the CPU: with the undocumented opcodes
    std::optional<machines::MachineId> machine;  // the machine chosen; none: found from the file
};
KeptOptions KeptOptionsOf(const listing::ListingOptions& options);

// A person's work on the open program: the project as it stands, the steps
// that undo and redo it, and the project file as last read or written. The
// window and korpel-mcp each keep theirs in one, so an edit is checked, made,
// undone and saved the same way in both.
class ProjectSession {
public:
    const Project& Current() const { return project_; }
    const std::string& ProjectPath() const { return projectPath_; }  // empty until saved or opened
    const std::string& ProgramPath() const { return programPath_; }  // the program as opened
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // The program `image` is open now, from `programPath`; with `opened`,
    // the project read from `projectPath` whose program it is (less what no
    // longer fits the program). Another program starts a project of its own;
    // the same one read again keeps the project and its steps.
    void Opened(const std::string& programPath, const program::ProgramImage& image, const Project* opened = nullptr,
                const std::string& projectPath = {});

    // One step that can be undone: `change` applied to the project. Nothing
    // is a step when it changes nothing.
    Edit Change(const std::function<void(Project&)>& change);
    bool Undo();
    bool Redo();

    // The edits as a person gives them, checked first: Refused, with
    // `fault` saying why, for a bad or taken name, or a comment or a line of
    // a note over kLongestText characters. Texts are taken as one line each
    // (control characters as blanks, no blanks around); an empty one gives
    // the automatic name or comment back, or takes the note away. A note's
    // lines are split at new lines; the empty ones are dropped.
    Edit Rename(std::uint16_t address, const std::string& name, std::string& fault);
    Edit Comment(std::uint16_t address, const std::string& text, std::string& fault);
    Edit Note(std::uint16_t address, const std::string& text, std::string& fault);
    // Marks `range` as `kind`; without a kind, takes the marks and the entry
    // points off it. A split table's kind or Runs is refused (MarkSplit,
    // RunsAt take them).
    Edit Mark(text::AddressRange range, std::optional<analysis::MarkKind> kind);
    Edit AddEntry(std::uint16_t address);
    // A split table (Project::SetSplit; its ranges checked by the caller).
    Edit MarkSplit(const MarkedRange& split);
    // Says `range` runs at `run` (one that would run past $FFFF is refused);
    // without an address, takes that away.
    Edit RunsAt(text::AddressRange range, std::optional<std::uint16_t> run);
    // The debugger's breakpoints and watched ranges, kept in the project but
    // outside the steps: the commands that set them take them off too, and
    // undo and redo leave them as they are.
    void SetDebugStops(std::vector<std::uint16_t> breakpoints, std::vector<text::AddressRange> watches);

    // Whether there is work not saved: the project differs from the file as
    // last read or written, or, once it has a file, the CPU or the machine
    // of `kept` differs from the one it keeps.
    bool Modified(const KeptOptions& kept) const;

    // Writes the project to `path`, replacing the file whole once complete:
    // its program and "also" files named from there, the CPU and the machine
    // of `kept`, the program's SHA-256. The program's own file is refused. On
    // failure returns false with `error` naming the file and the reason; the
    // file is as it was.
    bool Save(const std::string& path, const program::ProgramImage& image, const KeptOptions& kept,
              std::string& error);

private:
    // Undo's or redo's step: the last of `from` becomes the project, which
    // goes onto `to`; the debugger's stops stay.
    void StepTo(std::vector<Project>& from, std::vector<Project>& to);

    Project project_;
    std::vector<Project> undo_, redo_;
    std::string projectPath_;
    std::string savedText_;  // the file as last read or written
    std::string programPath_;
};

// A text as a statement holds it: one line, control characters as blanks,
// no blanks around it.
std::string OneLine(std::string text);

}  // namespace korpel::project
