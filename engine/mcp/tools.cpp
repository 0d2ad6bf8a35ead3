/*
 * Builds the table that ties each tool's name, help text, arguments and flags to the function that
 * runs it. The argument rows do double duty: a client reads them as the tool's input schema, and a
 * call is checked against them before its function runs, so the functions count on the types,
 * ranges and choices written here. Choices are held as functions, not as lists, so their strings
 * come from the same registries the tools look them up in. The functions themselves are defined
 * elsewhere; Tools() gives the finished table out as a view.
 */
#include "mcp/tools.h"

#include "graphics/memory_picture.h"
#include "source/dialects.h"

namespace korpel::mcp {

namespace {

// Gives the ids export_source accepts, in the registry's order. ExportSourceTool looks the chosen
// id up again with FindDialect and uses what it finds at once, so the ids offered here and those
// FindDialect knows have to stay the same set.
std::vector<std::string> DialectChoices() {
    std::vector<std::string> ids;
    for (const source::Dialect* dialect : source::Dialects()) ids.emplace_back(dialect->id);
    return ids;
}

// The modes that draw from the program's bytes alone (a screen needs a
// character set as well).
std::vector<std::string> PictureChoices() {
    // Walks kPictureModes rather than naming the modes, so a mode added there is offered by the
    // picture tool without a change here. One that needs more than the program's bytes has to be
    // left out in the loop, as Screen is.
    std::vector<std::string> names;
    for (graphics::PictureMode mode : graphics::kPictureModes)
        if (mode != graphics::PictureMode::Screen) names.emplace_back(graphics::PictureModeName(mode));
    return names;
}

// Shared by the entries that take one required `address`, so that they all describe the accepted
// spellings alike. Arguments with a default or a narrower meaning, such as listing's `from` or
// run's `stop_at`, carry their own words.
constexpr const char* kAddress = "an address: $080D, 0x080D, 080D, or a name of the listing (L_080F, CHROUT)";

// The table is a function-local static: it is built once, at the first call, and lives until the
// program ends. That lifetime is what lets callers keep a span over it or a pointer to one of its
// tools. The vector is const, so its elements never move.
const std::vector<Tool>& Table() {
    // Entries are filled by position. The two flags before the function are readOnly and then
    // needsProgram; both are bool, so swapping them still compiles. Only open has needsProgram
    // false, since it is the tool that brings a program in. A Number argument passes nullptr for
    // `choices` to reach its bounds, as bank does with 0 to 255; left out, both bounds would be 0.
    // The bounds are long long because the cycle budget goes to 1,000,000,000,000, which 32 bits
    // cannot hold.
    static const std::vector<Tool> tools = {
        {"open", "Open a program",
         "Opens a program in place of the open one and tells what it is and what the analysis found: a program file "
         "(two bytes of load address, then the body), IMAGE:NAME for a file of a .d64, .d71, .d81, .t64 or .p00 image "
         "(an image alone opens its first program), a .sid, .crt (CART.crt:N for bank N) or .vsf file, FILE@$ADDR "
         "for a raw binary, or a .korpel project with its program. Nothing is written.",
         {{"path", ArgType::Text, true, "the file to open, as above"},
          {"file", ArgType::Text, false, "the file of the image to open, by its name (a pattern as LOAD takes it)"},
          {"bank", ArgType::Number, false, "the bank of the cartridge to open", nullptr, 0, 255},
          {"load_address", ArgType::Text, false, "the address a raw binary's first byte goes to ($C000)"}},
         false, false, OpenTool},
        {"listing", "Read the listing",
         "The analysed listing's lines from `from` to `to` as korpel-list --analyze writes them (address and raw "
         "bytes, the instruction or data, the comment; labels and notes above their items), at most 2,000 lines a "
         "call.",
         {{"from", ArgType::Address, false, "the first item's address (default: the load address), or a label"},
          {"to", ArgType::Address, false, "the last item's address (default: the end)"}},
         true, true, ListingTool},
        {"item", "One item",
         "The line of the listing that holds an address, as JSON: its address, body offset, bytes, kind "
         "(instruction, data, text, screen, words, fill, sprite, char, basic), text, label, comment and the "
         "addresses it refers to.",
         {{"address", ArgType::Address, true, kAddress}},
         true, true, ItemTool},
        {"references", "Who refers to an address",
         "The lines of the listing whose operand or table bytes lead to the line that holds an address (to any of "
         "its bytes: LDA table+5 refers to the table), or, outside the program, to the address itself ($D020, "
         "CHROUT), each as the listing writes it, at most 2,000.",
         {{"address", ArgType::Address, true, kAddress}},
         true, true, ReferencesTool},
        {"labels", "List the labels",
         "Every name the listing uses with its address: the labels of the program, and the machine's and your "
         "names outside it; narrowed to those holding `filter` (any case).",
         {{"filter", ArgType::Text, false, "a part of the name"}},
         true, true, LabelsTool},
        {"rename", "Name an address",
         "Gives an address a name of your own (letters, digits and _, not starting with a digit, at most 64 "
         "characters, no mnemonic or directive, unique in any case); an empty name gives the automatic one back. "
         "An address outside the program names the machine's address instead (label $D020 border).",
         {{"address", ArgType::Address, true, kAddress}, {"name", ArgType::Text, true, "the name"}},
         false, true, RenameTool},
        {"comment", "Comment an item",
         "Sets the end-of-line comment of the item at an address in place of the automatic one (at most 980 "
         "characters, one line); an empty text gives the automatic one back.",
         {{"address", ArgType::Address, true, kAddress}, {"text", ArgType::Text, true, "the comment"}},
         false, true, CommentTool},
        {"note", "Note above an item",
         "Sets the lines of the block comment above the item at an address (new lines split them, at most 980 "
         "characters each); an empty text takes the note away.",
         {{"address", ArgType::Address, true, kAddress}, {"text", ArgType::Text, true, "the note's lines"}},
         false, true, NoteTool},
        {"mark", "Mark a range",
         "Marks a range of the program as code, data, PETSCII text, screen codes, a table of 16-bit addresses "
         "(words), hires or multicolour sprites or characters; entry makes its first address an entry point of the "
         "analysis; undefine takes the marks and entry points off it. The listing is analysed again.",
         {{"range", ArgType::Range, true, "START-END ($C000-$C0FF), both included, or one address"},
          {"kind", ArgType::Choice, true, "what the range is", MarkChoices}},
         false, true, MarkTool},
        {"undo", "Undo", "Undoes the last rename, comment, note or mark.", {}, false, true, UndoTool},
        {"redo", "Redo", "Does again what undo undid.", {}, false, true, RedoTool},
        {"save_project", "Save the project",
         "Writes the project (marks, names, comments, notes, the CPU, the program's name and SHA-256) to a .korpel "
         "file, which the window, korpel-list --project and open read back. The file is replaced whole once "
         "complete; the program file is never written.",
         {{"path", ArgType::Text, true, "the project file, ending in .korpel"}},
         false, true, SaveProjectTool},
        {"export_source", "Export source",
         "Writes source for an assembler that assembles back to the program's very bytes, with the project's "
         "names, comments and notes; its first line is the command that does it. The file is replaced whole once "
         "complete.",
         {{"dialect", ArgType::Choice, true, "the assembler", DialectChoices},
          {"path", ArgType::Text, true, "the source file"}},
         false, true, ExportSourceTool},
        {"run", "Run the program",
         "Runs the program on Korpel's C64 model and reports where and why it stopped, the registers, what it "
         "printed and the text screen, as korpel-list --run does.",
         {{"entry", ArgType::Address, false, "where the run starts (default: its SYS line or load address)"},
          {"cycles", ArgType::Number, false, "the cycle budget (default 100,000,000)", nullptr, 1, 1'000'000'000'000},
          {"stop_at", ArgType::Address, false, "an address that ends the run when an instruction starts there"},
          {"keys", ArgType::Text, false, "keys to type as the program asks, PETSCII with {$0D} for Return"}},
         true, true, RunProgramTool},
        {"unpack", "Unpack the program",
         "Runs a packed program until it jumps into what it unpacked; the unpacked program is then the open one "
         "(its project stays).",
         {}, false, true, UnpackTool},
        {"picture", "Draw memory",
         "Draws the program's bytes as the VIC-II would (sprites, characters, bitmaps; multicolour too) and gives "
         "the picture as a PNG image, each pixel 2 x 2.",
         {{"mode", ArgType::Choice, true, "what to draw", PictureChoices},
          {"from", ArgType::Address, true, "the first byte drawn"},
          {"count", ArgType::Number, false, "how many sprites or characters (default: as many as follow, at most 256)",
           nullptr, 1, 8192},
          {"columns", ArgType::Number, false, "sprites or characters a row (default: sprites 8, characters 16)",
           nullptr, 1, 256}},
         true, true, PictureTool},
    };
    // Returned by reference, not by value: a copy would die with the caller's expression and leave
    // the span made from it dangling.
    return tools;
}

}  // namespace

// The vector turns into a span here without copying an entry. The order is that of the table
// above, so moving an entry there changes what clients see.
std::span<const Tool> Tools() { return Table(); }

}  // namespace korpel::mcp
