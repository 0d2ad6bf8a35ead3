#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machines/machine_choice.h"
#include "analysis/marks.h"
#include "analysis/picture_range.h"
#include "text/address_text.h"

namespace korpel::analysis {

// The analysis's options speak of address ranges and the user's texts as the
// text room writes and reads them.
using text::AddressRange;
using text::UserText;

// A number the user names ("constant WHITE 1"): an equate at the top, and a
// form an operand may be written in.
struct Constant {
    std::string name;
    std::uint16_t value = 0;
    std::string text;  // the value as written ("%00000011"), and so written in the equate
};

// What the user tells the analysis; hints override its own rules.
struct AnalysisOptions {
    bool undocumented = false;             // decode the NMOS undocumented opcodes too
    bool trace = true;                     // false: decode front to back as the plain listing does,
                                           // no labels, no names; the hints do not count (past $FFFF
                                           // data all the same)
    std::vector<std::uint16_t> entries;    // more entry points
    // The user's marked ranges (see marks.h), later ones winning where two
    // overlap: code, data (which wins over code), text, screen codes, address
    // tables, and graphics listed in their shape (data all the same): hires
    // and multicolour sprites (64 bytes each: 21 rows of three bytes and a
    // pad byte) and characters (8 rows of one byte).
    std::vector<Mark> marks{};
    std::vector<UserText> names{};           // the user's names, inside the body or outside it
    std::vector<UserText> comments{};        // end-of-line comments, replacing the automatic ones
    std::vector<UserText> notes{};           // lines of block comments above items, in order
    bool findText = false;                   // PETSCII text found among the data is written
                                             // as strings too, not only the marked text
    std::vector<UserText> symbols{};         // more machine names, one byte each, before the C64's,
                                             // named where used (a second SID's registers)
    std::string interruptName{};             // names the first routine the code installs as its
                                             // interrupt (IRQ vector, $0314 or $FFFE); empty: none
    std::vector<Constant> constants{};       // the user's named numbers
    std::vector<UserText> operandForms{};    // how an instruction's operand is written ("decimal",
                                             // "WHITE", "table+2"; analysis/operand_forms.h)
    std::optional<machines::MachineId> machine{};  // the machine chosen; none: found from the file
};

enum class ItemKind : std::uint8_t {
    Instruction,  // an instruction the analysis takes as code
    Data,         // bytes taken as data
    BasicLine,    // one line of a BASIC program at the front, as data
    Graphics,     // one row of a sprite or character the user marked, as data
    Text,         // PETSCII text: strings where the writer's assembler gives the bytes back
    ScreenText,   // text in screen codes, the same way
    Word,         // a 16-bit little-endian address (one, or a lone last byte)
    Fill,         // data: a run of at least kShortestFill equal bytes, one fill directive
};
inline constexpr int kShortestFill = 8;

// Data and BASIC lines longer than a listing line go on over several lines;
// the bytes past $FFFF are one data item.

// One item of the body. Items cover the body front to back without gaps or
// overlaps; every byte belongs to exactly one.
struct Item {
    std::int64_t offset = 0;    // body offset of the first byte
    std::uint32_t length = 1;   // bytes, at least 1
    ItemKind kind = ItemKind::Data;
    std::int32_t target = -1;   // Instruction: the address its operand names (a branch's
                                // target), -1 for none (implied, accumulator, immediate)
    std::string comment;        // without the "; ": BASIC text, readable PETSCII, a note
    // (The members below are in an order that packs them: an item is
    // made for every instruction, and the walks over the items read them
    // all.)
    std::int32_t pointer = -1;  // Instruction with an immediate that is one byte of the
                                // address of code in the body (LDA #<L_C020), or a one-byte
                                // Data item of a split table of such addresses: that address
    int pointerDelta = 0;       // the immediate's byte is of pointer + pointerDelta (RTS: -1)
    std::int32_t shapeIndex = -1;  // Graphics: the sprite's or character's number in its range
                                   // where this row begins one, else -1
    bool pointerHigh = false;   // the immediate is the high byte, else the low
    GraphicShape shape = GraphicShape::Sprite;  // Graphics: what it is a row of
    bool userComment = false;   // `comment` is the user's: it replaces the device comment too
    std::int32_t form = -1;     // Instruction: index into the program's forms where the user
                                // chose how its operand is written, else -1
};

// A line of the user's block comment, written above the item at `offset`.
struct Note {
    std::int64_t offset = 0;
    std::string text;
};

// The words above the first row of a sprite or character: "sprite 2 at
// $2080", "multicolour character 0 at $3000".
std::string GraphicHeading(GraphicShape shape, std::int32_t index, int address);

// A name for an address inside the body, written at the item that starts
// there; an address inside an item is reached as that item's label plus an
// offset instead.
struct Label {
    std::string name;           // "L_C00E"
    std::uint16_t address = 0;  // inside a moved block: where it runs
    std::int64_t offset = 0;    // body offset of the item it stands at
};

// A name of the machine (KERNAL entry, vector, zero page, I/O register) for an
// address outside the body that some operand uses; defined once at the top.
struct Symbol {
    std::string name;           // "CHROUT"
    std::uint16_t address = 0;
    std::uint8_t size = 1;      // bytes it covers: 2 for a vector ("CINV+1")
    bool user = false;          // the user's name: used for jumps too, and may lie inside the
                                // body (an address inside an instruction)
};

// How an operand's address is written.
struct Reference {
    enum class Kind : std::uint8_t { Number, Label, Symbol, Constant } kind = Kind::Number;
    std::string name;           // label or symbol name; empty for Number
    int plus = 0;               // bytes past the label or name ("L_C012+1", "CINV+1")
};

// The same as a Reference, by position: which of the program's labels or
// symbols, for writers that keep names of their own for them.
struct ReferenceIndex {
    Reference::Kind kind = Reference::Kind::Number;
    std::size_t index = 0;      // into labels, symbols or constants; 0 for Number
    int plus = 0;
};

// Bytes of the body that the program copies elsewhere and runs there: their
// items, labels and addresses are those of where they run.
struct MovedBlock {
    std::int64_t offset = 0;  // body offset of the first byte
    std::int64_t length = 0;
    int runAddress = 0;       // the first byte's address where it runs
};

// Bytes of data that hold the address of code the analysis found through
// them: a word of an address table, or one byte of a pair of split tables.
struct TableSlot {
    std::int64_t offset = 0;    // body offset of the slot's first byte
    std::uint8_t length = 2;    // 2 for a word, 1 for a byte of a split table
    std::uint16_t address = 0;  // the code it leads to (an RTS table's entry plus one)
};

// How the user chose to write an instruction's operand, as the writers need it.
enum class FormKind : std::uint8_t { Hex, Decimal, Binary, Char, Screen, Name };
struct OperandFormOf {
    FormKind kind = FormKind::Hex;
    ReferenceIndex name{};      // Name: the label, symbol or constant, and the offset from it
    char half = 0;              // Name: '<' or '>' for a byte of the name's value, else 0
};

// A form the user chose that cannot be written: the operand keeps its own.
struct RefusedForm {
    std::uint16_t address = 0;
    std::string form;
    std::string reason;         // "WHITE is 1, not the operand's $05"
};

struct AnalysedProgram {
    machines::MachineChoice machine;  // what the program is for, and why
    int loadAddress = 0;
    std::int64_t bodyLength = 0;
    bool undocumented = false;
    bool lowerCase = false;       // the code switches to the lower-case character set
    std::vector<Item> items;      // in body order
    std::vector<Label> labels;    // in body order, at most one per item start
    std::vector<Symbol> symbols;  // in address order, the ones used only, and the user's
    std::vector<TableSlot> tableSlots;  // in offset order
    std::vector<Note> notes;      // in body order; lines for one item in the user's order
    bool innerSymbols = false;    // some symbol lies inside the body
    std::vector<MovedBlock> moved;  // in body order, apart
    std::vector<PictureRange> pictures;  // in body order, apart
    // Where the code starts, as body offsets of instructions in body order:
    // the program's entries (its SYS, the hints', a moved block's) and the
    // routines it stores into the machine's vectors (interrupts, NMI, BRK).
    std::vector<std::int64_t> entries;
    std::vector<std::int64_t> handlers;
    std::vector<Constant> constants;     // the equates of numbers: the user's, then the C64's picked
    std::vector<OperandFormOf> forms;    // the operand forms items use
    std::vector<RefusedForm> refusedForms;  // in the order given
    // For each analysed offset, the label of the item that covers it (-1
    // for none) and the offset into that item: Analyse fills them once its
    // items and labels are final (IndexLabels); empty, the names are looked
    // up in the items and labels each time.
    std::vector<std::int32_t> labelAt;
    std::vector<std::uint16_t> labelPlus;

    // The address of body offset `offset`: where it runs when it lies in a
    // moved block, else where it is loaded (16 bits).
    int AddressAt(std::int64_t offset) const {
        return moved.empty() ? static_cast<int>((loadAddress + offset) & 0xFFFF) : MovedAddressAt(offset);
    }
    int MovedAddressAt(std::int64_t offset) const;
    // The moved block that holds body offset `offset`, or null.
    const MovedBlock* MovedAt(std::int64_t offset) const;

    // How an operand naming `address` is written.
    Reference ReferenceFor(int address) const;
    ReferenceIndex ReferenceIndexFor(int address) const {
        // Without moved blocks or names inside the body, an address in the
        // body is one look into the label index (the writers ask this of
        // every operand).
        const std::int64_t offset = static_cast<std::int64_t>(address) - loadAddress;
        if (moved.empty() && !innerSymbols && offset >= 0 && offset < static_cast<std::int64_t>(labelAt.size())) {
            const auto at = static_cast<std::size_t>(offset);
            if (labelAt[at] < 0) return {};
            return {Reference::Kind::Label, static_cast<std::size_t>(labelAt[at]), labelPlus[at]};
        }
        return LookUpReference(address);
    }
    // ReferenceIndexFor's general case.
    ReferenceIndex LookUpReference(int address) const;
};

// Separates code from data, makes labels and picks the names of the machine
// that operands use. Any body and any options give a complete, consistent
// result; options naming addresses outside the body are the caller's to refuse.
AnalysedProgram Analyse(std::span<const std::uint8_t> body, int loadAddress, const AnalysisOptions& options);

// Fills `labelAt` and `labelPlus` from the items and labels of the first
// `covered` bytes; call it again after changing them.
void IndexLabels(AnalysedProgram& program, std::int64_t covered);

}  // namespace korpel::analysis
