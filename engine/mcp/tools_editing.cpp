/*
 * Carries out the tools that edit the project and those that write it, or source made from it, to
 * disk. An edit runs in one line: the workspace resolves the address or range, the project session
 * makes the change and answers with an Edit, and Outcome turns that into the tool's reply.
 * Whenever something really changed, workspace.Changed() is called before the listing is read
 * again; undo and redo, which bypass Outcome, call it themselves. Saving and exporting check the
 * path first and leave the project's marks, names and texts alone.
 */
#include "analysis/marks.h"
#include "listing/program_source.h"
#include "mcp/tools.h"
#include "opening/name_meaning.h"
#include "program/file_identity.h"
#include "program/listing_sink.h"
#include "program/own_file.h"
#include "program/write_whole_file.h"
#include "project/texts_in_instructions.h"
#include "source/dialects.h"
#include "text/address_text.h"

#include <cstring>

namespace korpel::mcp {

namespace {

using project::Edit;

// The address a comment or a note names: anywhere in data (the line
// splits there), at an instruction's first byte, never inside it.
std::optional<std::uint16_t> ItemAddress(Workspace& workspace, const ToolArgs& args, std::string& fault) {
    // With a three-byte instruction at $080F, $080F passes, while $0810 is refused with a sentence
    // that ends by offering $080F. In a data line any byte passes, and so does an address in the
    // body that no line holds. On nullopt the caller answers with `fault`.
    const std::optional<std::uint16_t> address = workspace.AddressOf(args.Text("address"), fault);
    if (!address || !workspace.InBody(*address, fault)) return std::nullopt;
    const listing::ItemLine* line = workspace.Listing().LineAt(*address);
    if (line && line->kind == listing::LineKind::Instruction && line->address != *address) {
        const std::vector<std::uint8_t>& body = *workspace.Image().Body;
        // Cuts the instruction's own bytes out of the body, by the line's offset and not by its
        // address, so that the refusal can be worded from them. The span only borrows the body and
        // is used up in the next statement.
        const auto bytes = std::span<const std::uint8_t>(body).subspan(static_cast<std::size_t>(line->offset), line->length);
        fault = project::InsideInstruction(*address, line->address, bytes, workspace.Options().Undocumented != 0) +
                ": give " + text::FormatAddress(static_cast<unsigned>(line->address));
        return std::nullopt;
    }
    return address;
}

// What an edit came to, as the tool answers it: the line as it now reads.
ToolResult Outcome(Workspace& workspace, Edit edit, const std::string& fault, const std::string& done,
                   std::uint16_t address) {
    // `done` is a clause without a full stop, because it is used in two sentences: "... is an
    // entry point." after a change and "Nothing changed: ... is an entry point already." without
    // one. An unchanged edit is an answer, not a fault, and does not call Changed().
    if (edit == Edit::Refused) return ToolResult::Fault(fault);
    if (edit == Edit::Unchanged) return ToolResult::Text("Nothing changed: " + done + " already.");
    // Has to come before LineText, since the reply shows the line as it reads after the edit.
    workspace.Changed();
    const std::string line = LineText(workspace, address);
    // The line is empty when no item holds the address, as when $D020 is named outside the
    // program; the reply is then the sentence alone.
    return ToolResult::Text(done + "." + (line.empty() ? "" : "\n" + line));
}

}  // namespace

std::vector<std::string> MarkChoices() {
    std::vector<std::string> choices;
    // A split table and code that runs elsewhere take a second range or an
    // address besides the range: not marks of one range.
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds())
        if (kind.meaning != analysis::MarkMeaning::Split && kind.meaning != analysis::MarkMeaning::Moved)
            choices.emplace_back(kind.keyword);
    // These two are not kinds in the analysis's table. MarkTool compares for them before it looks
    // a kind up, so a word added here needs its own branch there.
    choices.emplace_back("entry");
    choices.emplace_back("undefine");
    return choices;
}

ToolResult RenameTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    // Uses AddressOf rather than ItemAddress, because a name may also go to an address outside the
    // program; whether the name itself will do is left to the session.
    const std::optional<std::uint16_t> address = workspace.AddressOf(args.Text("address"), fault);
    if (!address) return ToolResult::Fault(fault);
    // The name is brought to one line before the edit, so that the session and the reply's
    // sentence work from the same string.
    const std::string name = project::OneLine(args.Text("name"));
    const Edit edit = workspace.Session().Rename(*address, name, fault);
    return Outcome(workspace, edit, fault,
                   name.empty() ? text::FormatAddress(*address) + " has its automatic name"
                                : text::FormatAddress(*address) + " is named " + name,
                   *address);
}

ToolResult CommentTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    const std::optional<std::uint16_t> address = ItemAddress(workspace, args, fault);
    if (!address) return ToolResult::Fault(fault);
    // The session gets the text as it was given. OneLine is applied below only to choose the
    // wording: a text that comes to nothing on one line is reported as the automatic comment.
    const Edit edit = workspace.Session().Comment(*address, args.Text("text"), fault);
    return Outcome(workspace, edit, fault,
                   "the comment at " + text::FormatAddress(*address) +
                       (project::OneLine(args.Text("text")).empty() ? " is the automatic one" : " is set"),
                   *address);
}

ToolResult NoteTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    const std::optional<std::uint16_t> address = ItemAddress(workspace, args, fault);
    if (!address) return ToolResult::Fault(fault);
    const Edit edit = workspace.Session().Note(*address, args.Text("text"), fault);
    // Counted after the edit, from the project as it now stands, so the reply tells how many lines
    // were kept and not how many were sent. None left gives "no note stands above", one gives "has
    // 1 line".
    const std::size_t lines = workspace.Session().Current().NotesAt(*address).size();
    return Outcome(workspace, edit, fault,
                   lines == 0 ? "no note stands above " + text::FormatAddress(*address)
                              : "the note above " + text::FormatAddress(*address) + " has " + std::to_string(lines) +
                                    (lines == 1 ? " line" : " lines"),
                   *address);
}

ToolResult MarkTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    const std::optional<text::AddressRange> range = workspace.RangeOf(args.Text("range"), fault);
    // The order matters: `range` is tested before it is dereferenced, and the first check that
    // fails leaves its sentence in `fault`. Testing both ends is enough, since the body is one
    // unbroken run of bytes from the load address.
    if (!range || !workspace.InBody(range->first, fault) || !workspace.InBody(range->last, fault))
        return ToolResult::Fault(fault);
    const std::string kind = args.Text("kind");
    const std::string span = text::FormatAddress(range->first) + "-" + text::FormatAddress(range->last);
    project::ProjectSession& session = workspace.Session();
    // Only the first address counts here: $C000-$C0FF makes $C000 an entry point and leaves the
    // rest of the range as it was.
    if (kind == "entry")
        return Outcome(workspace, session.AddEntry(range->first), fault,
                       text::FormatAddress(range->first) + " is an entry point", range->first);
    // No kind at all, std::nullopt, tells the session to take marks off instead of setting one.
    if (kind == "undefine")
        return Outcome(workspace, session.Mark(*range, std::nullopt), fault,
                       span + " has no marks and no entry points", range->first);
    const analysis::MarkKindFacts* facts = analysis::FindMarkKind(kind);
    // FindMarkKind knows the two kinds that MarkChoices leaves out, so they are turned away here
    // by the same test; the two conditions have to change together.
    if (!facts || facts->meaning == analysis::MarkMeaning::Split || facts->meaning == analysis::MarkMeaning::Moved)
        return ToolResult::Fault("no mark is called " + kind);
    return Outcome(workspace, session.Mark(*range, facts->kind), fault,
                   span + " is marked as " + std::string(facts->caption), range->first);
}

ToolResult UndoTool(Workspace& workspace, const ToolArgs&) {
    // Changed() is reached only when a step was really undone. CanUndo is asked afterwards, so it
    // speaks of the next step and not of this one.
    if (!workspace.Session().Undo()) return ToolResult::Fault("there is nothing to undo");
    workspace.Changed();
    return ToolResult::Text(std::string("Undone.") +
                            (workspace.Session().CanUndo() ? "" : " Nothing more can be undone."));
}

ToolResult RedoTool(Workspace& workspace, const ToolArgs&) {
    // The mirror of UndoTool, with the same order of calls.
    if (!workspace.Session().Redo()) return ToolResult::Fault("there is nothing to redo");
    workspace.Changed();
    return ToolResult::Text(std::string("Redone.") + (workspace.Session().CanRedo() ? "" : " Nothing more can be redone."));
}

ToolResult SaveProjectTool(Workspace& workspace, const ToolArgs& args) {
    const std::string path = args.Text("path");
    // Only a name ending in .korpel opens again as a project.
    if (!opening::IsProjectFileName(path))
        return ToolResult::Fault(path + ": a project file's name ends in .korpel");
    std::string error;
    if (!workspace.Session().Save(path, workspace.Image(), project::KeptOptionsOf(workspace.Options()), error))
        return ToolResult::Fault(error);
    return ToolResult::Text("Saved the project as " + path + ".");
}

ToolResult ExportSourceTool(Workspace& workspace, const ToolArgs& args) {
    // Counts on the dialect having been checked against DialectChoices before the tool runs; the
    // lookup is dereferenced directly.
    const source::Dialect& dialect = *source::FindDialect(args.Text("dialect"));
    const std::string path = args.Text("path");
    const program::ProgramImage& image = workspace.Image();
    // The path is checked against the program's own file and then against the project's file
    // before any source is made, so a refusal costs nothing and touches nothing.
    std::string fault = program::OwnFileFault(image, path);
    if (fault.empty() && !workspace.Session().ProjectPath().empty() &&
        program::SameFile(program::IdentityOf(workspace.Session().ProjectPath()), path))
        fault = path + ": this is the project file, and writing the source here would destroy it; choose another name";
    if (!fault.empty()) return ToolResult::Fault(fault);
    // The whole source is gathered in memory first. A program that cannot be written exactly in
    // this dialect therefore ends with a fault before the output file is touched.
    program::StringSink text;
    std::string why;
    if (!listing::WriteProgramSource(image.Body ? *image.Body : std::vector<std::uint8_t>{}, image.LoadAddress, image.FileName,
                            workspace.Options(), true, dialect, text, why, image.Facts))
        return ToolResult::Fault(image.FileName + ": no exact " + std::string(dialect.name) + " source: " + why);
    // Zero means written; any other value is an errno code, which strerror puts into words.
    if (const int error = program::WriteWholeFile(path, text.text))
        return ToolResult::Fault(path + ": " + std::strerror(error) + "; the file on the disk is as it was");
    // The source's first line is the command that assembles it back.
    const std::string first = text.text.substr(0, text.text.find('\n'));
    return ToolResult::Text("Wrote the " + std::string(dialect.name) + " source to " + path + ".\n" + first);
}

}  // namespace korpel::mcp
