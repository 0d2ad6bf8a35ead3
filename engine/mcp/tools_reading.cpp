/*
 * Opens programs and answers questions about the open one from its analysed listing. OpenTool
 * fills the workspace and replies with Summary; the other tools look lines up by address, or walk
 * the listing's items or names, and put them into text, or JSON for a single item. They change
 * nothing in the project. Listing, references and labels stop at kMostLines, and when they do they
 * add a second piece of text that tells what was left out.
 */
#include <algorithm>
#include <cctype>

#include "listing/json_listing.h"
#include "listing/run_options.h"
#include "mcp/tools.h"
#include "text/address_text.h"
#include "text/hex_text.h"

namespace korpel::mcp {

namespace {

// The most lines one call of listing or labels gives.
constexpr std::int64_t kMostLines = 2000;

std::string Lower(std::string text) {
    // The cast to unsigned char is needed: tolower is undefined for negative values, which a plain
    // char above 0x7F can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    // Only exactly 1 takes the singular: "0 bytes", "1 byte", "2 bytes".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Summary(Workspace& workspace) {
    const program::ProgramImage& image = workspace.Image();
    const listing::ItemListing& listing = workspace.Listing();
    std::string out = image.FileName + " (" + workspace.Format() + ", " + listing.machine + "): ";
    // Handled apart because the last address is load + length - 1, which for an empty body would
    // lie before the first.
    if (image.BodyLength() == 0) {
        out += "an empty body at " + text::FormatAddress(static_cast<unsigned>(image.LoadAddress));
    } else {
        // Worked out in 64 bits so that a body running over the end of memory shows up instead of
        // wrapping. 100 bytes at $0801 end at $0864; 512 bytes at $FF00 would end at 0x100FF and
        // are reported as "past $FFFF".
        const std::int64_t last = image.LoadAddress + image.BodyLength() - 1;
        out += text::FormatAddress(static_cast<unsigned>(image.LoadAddress)) + "-" +
               (last > 0xFFFF ? "past $FFFF" : text::FormatAddress(static_cast<unsigned>(last))) + ", " +
               Count(static_cast<std::size_t>(image.BodyLength()), "byte", "bytes");
    }
    // RunEntry is given no wished-for start, so it picks the default one. When it finds none,
    // `why` holds the reason, which goes into the summary in place of an address.
    std::string why;
    // Where a run starts, as run starts it.
    const std::optional<std::uint16_t> entry = listing::RunEntry(image, std::nullopt, why);
    out += entry ? ", entry " + text::FormatAddress(*entry) : ", no entry (" + why + ")";
    out += ".\n";
    // What the analysis found, by kind of line.
    std::size_t instructions = 0, lines = 0, labels = 0, machineNames = 0;
    // One slot for each LineKind, indexed by its enumerator's value. A new kind needs a larger
    // array here, and a place in `kinds` below to be reported.
    std::int64_t bytesOf[9] = {};
    for (const listing::ItemLine& line : listing.items) {
        ++lines;
        bytesOf[static_cast<int>(line.kind)] += line.length;
        if (line.kind == listing::LineKind::Instruction) ++instructions;
    }
    // Both counters have the same type, so the conditional yields the counter itself and the
    // increment lands on the one chosen.
    for (const listing::NamedAddress& name : listing.names) (name.inBody ? labels : machineNames)++;
    // Slot 0 is read as the instructions' bytes, which holds as long as Instruction is the first
    // LineKind.
    out += "The analysis found " + Count(instructions, "instruction", "instructions") + " (" +
           Count(static_cast<std::size_t>(bytesOf[0]), "byte", "bytes") + " of code)";
    using listing::LineKind;
    // Sets the order in which the kinds are told, which is not that of the enum. Instruction is
    // absent because its bytes were given above, and a kind without bytes is passed over.
    const LineKind kinds[] = {LineKind::Basic,  LineKind::Text, LineKind::Screen, LineKind::Words,
                              LineKind::Sprite, LineKind::Char, LineKind::Fill,   LineKind::Data};
    for (LineKind kind : kinds)
        if (const std::int64_t bytes = bytesOf[static_cast<int>(kind)])
            out += ", " + Count(static_cast<std::size_t>(bytes), "byte", "bytes") + " of " +
                   (kind == LineKind::Basic ? std::string("BASIC") : std::string(listing::LineKindName(kind)));
    out += "; " + Count(labels, "label", "labels") + ", " + Count(machineNames, "name", "names") +
           " of the machine used; " + Count(lines, "line", "lines") + " of items.";
    // For a program just opened, with no project file and no marks or names, this sentence is left
    // out. Notes are counted by line, so one block of three lines counts as 3.
    const project::Project& project = workspace.Session().Current();
    if (!workspace.Session().ProjectPath().empty() || !project.Marks().empty() || !project.Names().empty())
        out += "\nThe project" +
               (workspace.Session().ProjectPath().empty() ? std::string() : " " + workspace.Session().ProjectPath()) +
               " holds " + Count(project.Marks().size(), "mark", "marks") + ", " +
               Count(project.Names().size(), "name", "names") + ", " +
               Count(project.Comments().size(), "comment", "comments") + ", " +
               Count(project.Notes().size(), "line of notes", "lines of notes") + ".";
    for (const std::string& note : image.Facts.notes) out += "\n" + note;
    return out;
}

std::string LineText(const listing::ItemLine& line) {
    // With all its parts a line reads "$080F  START: LDA #$00  ; clear"; the label and the comment
    // bring their own separators, so a line without them has no stray colon or semicolon.
    std::string out = text::FormatAddress(static_cast<unsigned>(line.address)) + "  ";
    if (!line.label.empty()) out += line.label + ": ";
    out += line.text;
    if (!line.comment.empty()) out += "  ; " + line.comment;
    return out;
}

std::string LineText(Workspace& workspace, std::uint16_t address) {
    // LineAt finds the line that holds the address, which may begin before it. The text then
    // starts with the line's own address and not with the one asked for.
    const listing::ItemLine* line = workspace.Listing().LineAt(address);
    return line ? LineText(*line) : std::string();
}

ToolResult OpenTool(Workspace& workspace, const ToolArgs& args) {
    OpenChoices choices;
    // Only what the caller gave is set; the rest of OpenChoices keeps its defaults, so the
    // workspace can tell an absent choice from a given one.
    if (args.Has("file")) choices.file = args.Text("file");
    // The table limits bank to 0 to 255, so the cast loses nothing.
    if (args.Has("bank")) choices.bank = static_cast<unsigned>(*args.Number("bank"));
    if (args.Has("load_address")) {
        std::string why;
        // Read by ParseAddress and not by workspace.AddressOf: this address places a program that
        // is not open yet, so the names of a listing have no part in it.
        const std::optional<std::uint16_t> address = text::ParseAddress(args.Text("load_address"), why);
        if (!address) return ToolResult::Fault("load_address: " + why);
        choices.loadAddress = *address;
    }
    std::string fault;
    std::vector<std::string> warnings;
    // A failed open answers with the fault alone, without the warnings. After a successful one,
    // Summary already describes the new program, and each warning follows as its own piece of
    // text.
    if (!workspace.Open(args.Text("path"), choices, fault, warnings)) return ToolResult::Fault(fault);
    ToolResult result = ToolResult::Text(Summary(workspace));
    for (const std::string& warning : warnings) result.AddText("warning: " + warning);
    return result;
}

ToolResult ListingTool(Workspace& workspace, const ToolArgs& args) {
    const program::ProgramImage& image = workspace.Image();
    std::string fault;
    // `to` defaults to the top of memory instead of the program's last byte, so nothing has to be
    // worked out for the usual case. Both are int, as `next` is, which needs a value outside the
    // 16-bit range.
    int from = image.LoadAddress, to = 0xFFFF;
    if (args.Has("from")) {
        const std::optional<std::uint16_t> a = workspace.AddressOf(args.Text("from"), fault);
        if (!a) return ToolResult::Fault(fault);
        from = *a;
    }
    if (args.Has("to")) {
        const std::optional<std::uint16_t> a = workspace.AddressOf(args.Text("to"), fault);
        if (!a) return ToolResult::Fault(fault);
        to = *a;
    }
    // Equal ends are allowed and ask for a single address.
    if (to < from)
        return ToolResult::Fault("the listing from " + text::FormatAddress(static_cast<unsigned>(from)) + " to " +
                                 text::FormatAddress(static_cast<unsigned>(to)) + " ends before it starts");
    // -1 is no address and stands for "nothing left out". TextOf sets it when it stops at the
    // limit, and the reply then names that address as the `from` of the next call.
    int next = -1;
    const std::string text = workspace.Listing().TextOf(from, to, kMostLines, &next);
    if (text.empty())
        return ToolResult::Fault("no item of the listing lies from " + text::FormatAddress(static_cast<unsigned>(from)) +
                                 " to " + text::FormatAddress(static_cast<unsigned>(to)));
    ToolResult result = ToolResult::Text(text);
    if (next >= 0)
        result.AddText("The listing is cut after " + std::to_string(kMostLines) + " lines: call listing with from " +
                       text::FormatAddress(static_cast<unsigned>(next)) + " for the rest.");
    return result;
}

ToolResult ItemTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    const std::optional<std::uint16_t> address = workspace.AddressOf(args.Text("address"), fault);
    if (!address) return ToolResult::Fault(fault);
    // An address outside the program gets the workspace's own sentence; the test on `line` below
    // covers one inside the body that no item holds.
    if (!workspace.InBody(*address, fault)) return ToolResult::Fault(fault);
    const listing::ItemLine* line = workspace.Listing().LineAt(*address);
    if (!line) return ToolResult::Fault("no item of the listing holds " + text::FormatAddress(*address));
    const program::ProgramImage& image = workspace.Image();
    return ToolResult::Text(listing::ItemJson(*line, image.Body ? *image.Body : std::vector<std::uint8_t>{}));
}

ToolResult ReferencesTool(Workspace& workspace, const ToolArgs& args) {
    std::string fault;
    const std::optional<std::uint16_t> address = workspace.AddressOf(args.Text("address"), fault);
    if (!address) return ToolResult::Fault(fault);
    const listing::ItemListing& listing = workspace.Listing();
    // In the program, whatever refers to any byte of the line that holds
    // the address (LDA table+5 refers to the table's line); outside it, to
    // the address itself.
    int first = *address, last = *address;
    std::string what = text::FormatAddress(*address);
    std::string outside;
    // `outside` only takes the sentence InBody writes and is never shown: an address such as $D020
    // is a fair question here, not a fault.
    if (const listing::ItemLine* line = workspace.InBody(*address, outside) ? listing.LineAt(*address) : nullptr) {
        first = line->address;
        // The range includes both ends: a 16-byte table at $082D gives $082D to $083C.
        last = line->address + static_cast<int>(line->length) - 1;
        what = "the line at " + text::FormatAddress(static_cast<unsigned>(first)) +
               (line->label.empty() ? std::string() : " (" + line->label + ")");
    }
    std::string out;
    std::size_t found = 0;
    for (const listing::ItemLine& line : listing.items) {
        // Needs each line's references in ascending order. It finds the first one not below
        // `first`, which matches if it is not above `last`. For $082D to $083C, references $0810
        // and $0832 give $0832, a match; $0810 and $0900 give $0900, none. A line with several
        // matching references is listed once.
        const auto at = std::lower_bound(line.references.begin(), line.references.end(), first);
        if (at == line.references.end() || *at > last) continue;
        // Counting goes on past the limit while the text stops growing, so the reply can tell the
        // full number and how many are missing.
        if (++found <= static_cast<std::size_t>(kMostLines)) out += LineText(line) + "\n";
    }
    if (found == 0) return ToolResult::Text("Nothing in the listing refers to " + what + ".");
    ToolResult result = ToolResult::Text(Count(found, "line refers", "lines refer") + " to " + what + ":\n" + out);
    if (found > static_cast<std::size_t>(kMostLines))
        result.AddText(std::to_string(found - static_cast<std::size_t>(kMostLines)) + " more are left out.");
    return result;
}

ToolResult LabelsTool(Workspace& workspace, const ToolArgs& args) {
    // Filter and names are both lowered before they are compared. An absent filter comes out of
    // Text as an empty string and lets every name through.
    const std::string filter = Lower(args.Text("filter"));
    std::vector<const listing::NamedAddress*> found;
    for (const listing::NamedAddress& name : workspace.Listing().names)
        if (filter.empty() || Lower(name.name).find(filter) != std::string::npos) found.push_back(&name);
    // Stable, so names that share an address keep the listing's order. Pointers are sorted, not
    // the names, which leaves the workspace's listing untouched.
    std::stable_sort(found.begin(), found.end(),
                     [](const listing::NamedAddress* a, const listing::NamedAddress* b) { return a->address < b->address; });
    if (found.empty())
        return ToolResult::Text(filter.empty() ? "The listing has no labels." : "No label holds \"" + filter + "\".");
    std::string out;
    std::size_t n = 0;
    for (; n < found.size() && n < static_cast<std::size_t>(kMostLines); ++n)
        out += text::FormatAddress(static_cast<unsigned>(found[n]->address)) + "  " + found[n]->name +
               (found[n]->inBody ? "" : "  (a name of the machine or yours, outside the program)") + "\n";
    ToolResult result = ToolResult::Text(out);
    // `n` has stopped either at the end or at the limit, so the difference is just what was not
    // shown.
    if (n < found.size())
        result.AddText(std::to_string(found.size() - n) + " more labels are left out: give a filter to narrow them.");
    return result;
}

}  // namespace korpel::mcp
