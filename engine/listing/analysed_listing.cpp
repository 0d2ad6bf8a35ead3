#include "listing/analysed_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "analysis/symbols.h"
#include "source/formed_operand.h"
#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "listing/listing_writer.h"
#include "listing/operand_names.h"
#include "source/dialects.h"
#include "source/item_walker.h"
#include "source/line_text.h"
#include "source/text_forms.h"
#include "text/hex_text.h"

namespace korpel::listing {

namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using analysis::Reference;

constexpr int kRawByteField = 15;  // five groups of three, as in the plain listing
constexpr std::uint32_t kRawBytesShown = 4;  // and the gap of the fifth before the text
constexpr int kTextField = 24;     // "!byte $01,$02,$03,$04" and the longest operand with a label
constexpr std::size_t kFlushAt = 60 * 1024;
// Without the address column, the items of a listing with labels stand
// indented as in exported source, so that the labels stand out at the left.
constexpr int kItemIndent = 8;
constexpr std::uint32_t kBytesPerDataLine = 4;
// A label line's references stand behind the label, from this column on.
constexpr std::size_t kLabelField = 10;

// Where a name stands in an operand's text.
struct NameSpan {
    std::size_t offset = 0;
    std::size_t length = 0;  // 0: no name
    bool symbol = false;
    std::size_t index = 0;
};

// The listing is ACME source (the dialect's directives, its mnemonics) with
// the address and raw-byte columns in front and the device comments behind.
class Writer final : public source::ItemEmitter {
public:
    Writer(const AnalysedProgram& program, std::span<const std::uint8_t> body, const ListingOptions& options,
           const c64::CommentSource& comments, program::ListingSink& sink, ListingMap* map,
           const std::function<bool(std::uint64_t)>& proceed, ListedLines* lines, ListingMarks* marks,
           const analysis::CrossReferences* references, const analysis::CrossReferences* index)
        : program_(program), body_(body), options_(options), comments_(comments), sink_(sink), map_(map),
          proceed_(proceed), lines_(lines), marks_(marks), references_(references) {
        text_.reserve(kFlushAt + 4096);
        if (lines_) lines_->Begin(program_, index);
    }

    void Header(std::string_view fileName, const std::vector<std::string>& notes);
    void Items() { source::WalkItems(program_, *this); }
    void Finish() { Flush(); }
    bool Stopped() const override { return stopped_; }

    // What the walk tells.
    void StartMoved(const analysis::MovedBlock& block) override;
    void EndMoved(std::int64_t offset) override;
    void Note(const std::string& text) override;
    void Heading(const source::Piece& piece) override;
    void Label(std::size_t index) override;
    void Write(const source::Piece& piece) override;

private:

    void NewLine() {
        text_ += '\n';
        ++line_;
    }
    // Hands the text over; then a failed sink or a `proceed` that says no
    // ends the listing.
    void Flush() {
        if (!text_.empty() && !stopped_) {
            sink_.Write(text_);
            if (sink_.Failed() || (proceed_ && !proceed_(static_cast<std::uint64_t>(done_)))) stopped_ = true;
        }
        flushed_ += text_.size();
        text_.clear();
    }
    // Where the next byte of text stands in the whole listing.
    std::uint64_t Position() const { return flushed_ + text_.size(); }
    // The name `span` tells of, `at` bytes into the listing.
    void MarkName(std::uint64_t at, const NameSpan& span) {
        if (marks_ && span.length > 0)
            marks_->marks.push_back({at + span.offset, static_cast<std::uint32_t>(span.length),
                                     ListingMark::Kind::Reference, span.symbol, static_cast<std::uint32_t>(span.index)});
    }
    void Columns(std::int64_t offset, std::uint32_t length);
    // The same columns written at `p` (room for 32 characters); returns the
    // place behind them.
    char* PutColumns(char* p, std::int64_t offset, std::uint32_t length) const;
    // Tells `lines_` of the item line just written: its text runs from
    // `start` to `end` in text_, its comment (when it has one) from
    // `comment` to the end.
    void Told(std::size_t start, std::size_t end, std::size_t comment) const;
    void ToldAbove() const {
        if (lines_) lines_->Above(line_);
    }
    void Text(const std::string& text, std::string_view comment, bool deviceComment);
    // Pads the text that began at `start` to its field and adds the comment.
    void EndText(std::size_t start, std::string_view comment, bool deviceComment);
    void Instruction(const Item& item);
    void DataLines(const Item& item);
    void FillLine(const Item& item);
    void GraphicRow(const Item& item);
    void TextLines(const Item& item);
    void WordLine(const Item& item);
    const std::string& NameOf(const analysis::ReferenceIndex& ref) const;  // a label's or symbol's
    // An operand's value: a name ("L_0827+1") or a number. `span`, when
    // given, says where in it the name stands (length 0 for none).
    std::string Operand(int address, int digits, bool jump = false, NameSpan* span = nullptr) const;

    // An immediate's value behind the "#", or a split table's byte behind
    // the directive: "<L_0827", "$05".
    std::string ImmediateValue(const Item& item, std::uint8_t value, NameSpan* span = nullptr) const;
    // The address of the label whose byte the item's value is written as
    // (an immediate's "#<L_0827", a split table's "!byte <L_0827"), or -1.
    int HalvedLabel(const Item& item) const;
    // What the map records beside an instruction's own operand: the label
    // its immediate takes a byte of, else the label or C64 name the user's
    // form writes it by.
    int ImmediateLabel(const Item& item) const {
        if (item.kind != ItemKind::Instruction) return -1;
        if (const int halved = HalvedLabel(item); halved >= 0) return halved;
        const int named = analysis::NamedAddress(program_, item);
        return named != item.target ? named : -1;
    }
    bool WritesUndocumentedMnemonic(const Item& item) const;

    const source::Dialect& acme_ = source::ListingDialect();
    const source::DirectiveBlock byteBlock_{acme_.byteDirective};
    const AnalysedProgram& program_;
    std::span<const std::uint8_t> body_;
    ListingOptions options_;
    const c64::CommentSource& comments_;
    program::ListingSink& sink_;
    ListingMap* map_;
    const std::function<bool(std::uint64_t)>& proceed_;
    ListedLines* lines_;
    // The line being written: its item and the bytes it shows.
    const Item* lineItem_ = nullptr;
    std::int64_t lineOffset_ = 0;
    std::uint32_t lineLength_ = 0;
    ListingMarks* marks_;
    std::uint64_t flushed_ = 0;  // text handed over so far
    const analysis::CrossReferences* references_;  // null: no references on the label lines
    std::vector<analysis::CrossReference> referring_;  // kept for its room
    std::size_t labelItem_ = 0;  // the item of the last label
    bool stopped_ = false;
    std::int64_t done_ = 0;  // body bytes listed
    std::string text_;
    std::int64_t line_ = 0;
    c64::CommentText device_;
    const cpu::OpcodeInfo* decode_ = &cpu::DecodeOpcode(0, program_.undocumented);  // the decoder's 256 entries
    source::InstructionPieceCache pieceCache_{acme_.assembler};
    // Room that each instruction line reuses: the line, an immediate's
    // value, an undocumented instruction's text for its comment.
    std::vector<char> scratch_;
    std::string operandText_, undocumented_;
    char* Scratch(std::size_t size) {
        if (scratch_.size() < size) scratch_.resize(size);
        return scratch_.data();
    }
    std::size_t nextSlot_ = 0;  // the first table slot not yet in the map
};

bool Writer::WritesUndocumentedMnemonic(const Item& item) const {
    if (item.kind != ItemKind::Instruction) return false;
    const std::uint8_t opcode = body_[static_cast<std::size_t>(item.offset)];
    return !decode_[opcode].documented && cpu::UndocumentedMnemonic(opcode, acme_.assembler) != nullptr;
}

void Writer::Header(std::string_view fileName, const std::vector<std::string>& notes) {
    for (const std::string& note : options_.HeaderNotes) text_ += note + "\n";
    text_ += DisassemblyLine(fileName);
    text_ += NoteLines(notes);
    line_ = 2 + static_cast<std::int64_t>(options_.HeaderNotes.size() + notes.size());
    for (const analysis::MovedBlock& b : program_.moved) {
        // The program copies these bytes elsewhere before it runs them.
        text_ += "; $";
        text::AppendHex(text_, static_cast<unsigned>(program_.loadAddress + b.offset), 4);
        text_ += "-$";
        text::AppendHex(text_, static_cast<unsigned>(program_.loadAddress + b.offset + b.length - 1), 4);
        text_ += " is copied to $";
        text::AppendHex(text_, static_cast<unsigned>(b.runAddress), 4);
        text_ += "-$";
        text::AppendHex(text_, static_cast<unsigned>(b.runAddress + b.length - 1), 4);
        text_ += " and listed where it runs";
        NewLine();
    }
    NewLine();
    std::size_t width = 0;
    for (const auto& s : program_.symbols) width = std::max(width, s.name.size());
    for (const auto& c : program_.constants) width = std::max(width, c.name.size());
    for (const auto& s : program_.symbols) {
        if (map_) map_->AddSymbol(s.name, s.address, s.size, line_);
        MarkName(Position(), {0, s.name.size(), true, static_cast<std::size_t>(&s - program_.symbols.data())});
        text_ += s.name;
        text_.append(width - s.name.size(), ' ');
        text_ += " = $";
        if (s.address < 0x100)
            text::AppendHex(text_, s.address, 2);
        else
            text::AppendHex(text_, s.address, 4);
        NewLine();
    }
    for (const auto& c : program_.constants) {
        text_ += c.name;
        text_.append(width - c.name.size(), ' ');
        text_ += " = ";
        text_ += c.text;
        NewLine();
    }
    if (!program_.symbols.empty() || !program_.constants.empty()) NewLine();
    if (std::any_of(program_.items.begin(), program_.items.end(),
                    [this](const Item& item) { return WritesUndocumentedMnemonic(item); })) {
        text_ += acme_.undocumentedCpu;
        NewLine();
    }
    text_ += "*=$";
    text::AppendHex(text_, static_cast<unsigned>(program_.loadAddress), 4);
    NewLine();
    NewLine();
    if (map_) {
        map_->SetBody(program_.loadAddress, program_.bodyLength);
        for (const auto& label : program_.labels) map_->AddLabel(label.name, label.address);
        // The user's other names go to a label file too.
        for (const auto& symbol : program_.symbols)
            if (symbol.user) map_->AddLabel(symbol.name, symbol.address);
    }
}

void Writer::Told(std::size_t start, std::size_t end, std::size_t comment) const {
    const std::string_view text(text_);
    lines_->Line({line_, lineOffset_, lineLength_, lineItem_, text.substr(start, end - start),
                  comment < text.size() ? text.substr(comment) : std::string_view()});
}

char* Writer::PutColumns(char* p, std::int64_t offset, std::uint32_t length) const {
    if (options_.ShowAddresses) {
        p = text::PutHex4(p, static_cast<unsigned>(program_.AddressAt(offset)));
        *p++ = ' ';
        *p++ = ' ';
    } else if (options_.Analyze) {
        std::memset(p, ' ', kItemIndent);
        p += kItemIndent;
    }
    if (options_.ShowRawBytes) {
        // The blank field in one move, then each byte's digits into it.
        std::memset(p, ' ', 16);
        const std::uint8_t* bytes = body_.data() + offset;
        if (length <= kRawBytesShown) {
            for (std::uint32_t i = 0; i < length; ++i) text::PutHex2(p + 3 * i, bytes[i]);
        } else {
            // More than fit with the gap before the text: the first ones and
            // an ellipsis, as wide as four bytes.
            for (std::uint32_t i = 0; i + 1 < kRawBytesShown; ++i) text::PutHex2(p + 3 * i, bytes[i]);
            std::memcpy(p + 3 * (kRawBytesShown - 1) - 1, "...", 3);
        }
        p += kRawByteField;
    }
    return p;
}

void Writer::Columns(std::int64_t offset, std::uint32_t length) {
    lineOffset_ = offset;
    lineLength_ = length;
    char columns[32];
    text_.append(columns, static_cast<std::size_t>(PutColumns(columns, offset, length) - columns));
}

void Writer::Text(const std::string& text, std::string_view comment, bool deviceComment) {
    const std::size_t start = text_.size();
    text_ += text;
    EndText(start, comment, deviceComment);
}

void Writer::EndText(std::size_t start, std::string_view comment, bool deviceComment) {
    if (comment.empty()) {
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
        if (lines_) Told(std::min(start, text_.size()), text_.size(), text_.size());
        return;
    }
    const std::size_t length = text_.size() - start;
    const std::size_t width = length < kTextField ? kTextField - length : 1;
    text_.append(width, ' ');
    text_ += "; ";
    const std::size_t commentStart = text_.size();
    text_ += comment;
    if (deviceComment) text_ += '.';
    if (lines_) Told(start, start + length, commentStart);
}

const std::string& Writer::NameOf(const analysis::ReferenceIndex& ref) const {
    if (ref.kind == Reference::Kind::Constant) return program_.constants[ref.index].name;
    return ref.kind == Reference::Kind::Label ? program_.labels[ref.index].name : program_.symbols[ref.index].name;
}

std::string Writer::Operand(int address, int digits, bool jump, NameSpan* span) const {
    std::string out = OperandName(program_, address, digits, jump);
    // A name is written where OperandName gives no number; the span covers
    // the name, without a "+n" behind it.
    if (span && !out.empty() && out[0] != '$') {
        const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(address);
        *span = {0, NameOf(ref).size(), ref.kind == Reference::Kind::Symbol, ref.index};
    }
    return out;
}

int Writer::HalvedLabel(const Item& item) const {
    if (item.pointer < 0) return -1;
    const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(item.pointer);
    return ref.kind == Reference::Kind::Label && ref.plus == 0 ? item.pointer : -1;
}

std::string Writer::ImmediateValue(const Item& item, std::uint8_t value, NameSpan* span) const {
    if (HalvedLabel(item) >= 0) {
        const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(item.pointer);
        std::string out = item.pointerHigh ? ">" : "<";
        if (span) *span = {item.pointerDelta == 0 ? 1u : 2u, NameOf(ref).size(), false, ref.index};
        if (item.pointerDelta == 0) return out + NameOf(ref);
        return out + "(" + NameOf(ref) + (item.pointerDelta < 0 ? "-" : "+") +
               std::to_string(std::abs(item.pointerDelta)) + ")";
    }
    return text::Hex(value, 2);
}

void Writer::Instruction(const Item& item) {
    const std::size_t at = static_cast<std::size_t>(item.offset);
    const std::uint8_t opcode = body_[at];
    const cpu::OpcodeInfo& info = decode_[opcode];
    const int address = program_.AddressAt(item.offset);
    const std::uint8_t operands[2] = {item.length > 1 ? body_[at + 1] : std::uint8_t{0},
                                      item.length > 2 ? body_[at + 2] : std::uint8_t{0}};
    const int value = cpu::OperandValueOf(info.mode, operands, address);
    const source::InstructionPieces& pieces = pieceCache_.Of(opcode, info);
    const bool acme = pieces.assemblerMnemonic;

    std::string_view suffix;  // behind the mnemonic
    const cpu::OperandShape& shape = cpu::ShapeOf(info.mode);
    char number[8] = {'$'};
    std::string_view operand, plus;
    char plusText[8] = {'+'};
    std::string_view linePrefix, lineSuffix;  // around the instruction, for the user's form
    NameSpan name;  // where in `operand` a name stands, for the page's links
    if (item.form >= 0 && acme) {
        // The user's form, as the dialect writes it.
        const analysis::OperandFormOf& form = program_.forms[static_cast<std::size_t>(item.form)];
        source::FormedOperand formed = source::FormOperand(
            acme_, form, value, shape.digits, form.kind == analysis::FormKind::Name ? NameOf(form.name) : std::string());
        // Only four hex digits keep a number below $0100 absolute.
        if (cpu::IsAbsoluteMode(info.mode) && value < 0x100 && form.kind != analysis::FormKind::Hex)
            suffix = acme_.absolute.mnemonicSuffix;
        if (cpu::IsZeroPageMode(info.mode) && form.kind == analysis::FormKind::Name &&
            form.name.kind == Reference::Kind::Label)
            suffix = acme_.zeroPage.mnemonicSuffix;
        operandText_ = std::move(formed.value);
        operand = operandText_;
        if (form.kind == analysis::FormKind::Name && form.name.kind != Reference::Kind::Constant) {
            const std::string& named = NameOf(form.name);
            const std::size_t at = form.half != 0 ? 1 : 0;
            if (operand.compare(at, named.size(), named) == 0)
                name = {at, named.size(), form.name.kind == Reference::Kind::Symbol, form.name.index};
        }
        linePrefix = formed.linePrefix;
        lineSuffix = formed.lineSuffix;
    } else {
        // A label or name that stands for an address below $0100 would let the
        // assembler pick another length than the bytes have: say which.
        const analysis::ReferenceIndex target = program_.ReferenceIndexFor(item.target);
        const bool named = target.kind == Reference::Kind::Label ||
                           (target.kind == Reference::Kind::Symbol &&
                            (!analysis::JumpsTo(info) || analysis::IsKernalEntry(item.target, program_.machine.id) ||
                             program_.symbols[target.index].user));
        if (named && item.target >= 0 && item.target < 0x100) {
            if (cpu::IsAbsoluteMode(info.mode)) suffix = acme_.absolute.mnemonicSuffix;
            if (cpu::IsZeroPageMode(info.mode) && target.kind == Reference::Kind::Label) suffix = acme_.zeroPage.mnemonicSuffix;
        }
        // The operand's value: a number, a name and how far past it, or an
        // immediate's byte of a label.
        if (info.mode == cpu::Immediate) {
            operandText_ = ImmediateValue(item, operands[0], &name);
            operand = operandText_;
        } else if (shape.value != cpu::OperandValue::None) {
            // The operand names the item's target, whose reference is known.
            const analysis::ReferenceIndex ref = value == item.target ? target : program_.ReferenceIndexFor(value);
            const bool jump = info.mode == cpu::Absolute && analysis::JumpsTo(info);
            if (ref.kind == Reference::Kind::Number ||
                (jump && ref.kind == Reference::Kind::Symbol && !analysis::IsKernalEntry(value, program_.machine.id) &&
                 !program_.symbols[ref.index].user)) {
                char* end = shape.digits == 2 ? text::PutHex2(number + 1, static_cast<unsigned>(value))
                                              : text::PutHex4(number + 1, static_cast<unsigned>(value));
                operand = std::string_view(number, static_cast<std::size_t>(end - number));
            } else {
                operand = NameOf(ref);
                name = {0, operand.size(), ref.kind == Reference::Kind::Symbol, ref.index};
                if (ref.plus > 0) {
                    char* end = std::to_chars(plusText + 1, plusText + sizeof plusText, ref.plus).ptr;
                    plus = std::string_view(plusText, static_cast<std::size_t>(end - plusText));
                }
            }
        }
    }

    // The line is put together in place: the columns, the instruction, its
    // comment.
    const std::string_view userText(item.comment);
    char* const line = Scratch(64 + linePrefix.size() + operand.size() + lineSuffix.size() + c64::kMaxCommentLength +
                               userText.size() + 32);
    lineOffset_ = item.offset;
    lineLength_ = item.length;
    char* p = PutColumns(line, item.offset, item.length);
    char* const text = p;
    auto put = [&p](std::string_view piece) {
        if (piece.empty()) return;  // an empty view may hold no pointer at all
        std::memcpy(p, piece.data(), piece.size());
        p += piece.size();
    };
    // The fixed pieces go as whole blocks: one move each instead of a call.
    auto put8 = [&p](const char* block, std::size_t length) {
        std::memcpy(p, block, 8);
        p += length;
    };
    put(linePrefix);
    p = pieces.mnemonic.PutAt(p);
    if (!suffix.empty()) put(suffix);
    const char* operandAt = p;
    if (shape.value != cpu::OperandValue::None) {
        *p++ = ' ';
        p = pieces.before.PutAt(p);
        operandAt = p;
        if (operand.data() == number)
            put8(number, operand.size());
        else
            put(operand);
        if (!plus.empty()) put8(plusText, plus.size());
        p = pieces.after.PutAt(p);
    }
    put(lineSuffix);
    std::string_view first;
    bool device = false;
    if (!acme) {
        // No ACME mnemonic gives this opcode back: the bytes, with the
        // instruction in the comment.
        undocumented_.assign(text, p);
        undocumented_ += " (undocumented)";
        first = undocumented_;
        p = source::PutByteList(text, byteBlock_, body_.data() + at, item.length);
    } else if (info.length == 3 && comments_ && !item.userComment) {
        device_.Clear();
        comments_(value, device_);
        first = device_.View();
        device = !first.empty();
    }
    // The user's comment stands alone; the bytes' note stays with them.
    std::string_view joint;
    if (item.userComment) {
        if (acme) first = {};
        if (!first.empty()) joint = "; ";
    } else if (!userText.empty()) {
        if (device) joint = first.empty() ? "." : ". ";
        else if (!first.empty()) joint = " ";
        device = false;
    }
    const std::string_view second = item.userComment || !userText.empty() ? userText : std::string_view();
    const std::size_t base = text_.size();
    const std::size_t length = static_cast<std::size_t>(p - text);
    std::size_t commentAt = 0;
    if (first.empty() && joint.empty() && second.empty()) {
        while (p > line && p[-1] == ' ') --p;
    } else {
        const std::size_t width = length < kTextField ? kTextField - length : 1;
        std::memset(p, ' ', width);
        p += width;
        *p++ = ';';
        *p++ = ' ';
        commentAt = static_cast<std::size_t>(p - line);
        put(first);
        put(joint);
        put(second);
        if (device) *p++ = '.';
    }
    if (acme) MarkName(Position() + static_cast<std::size_t>(operandAt - line), name);
    text_.append(line, static_cast<std::size_t>(p - line));
    if (lines_) {
        const std::size_t start = base + static_cast<std::size_t>(text - line);
        if (commentAt == 0)
            Told(std::min(start, text_.size()), text_.size(), text_.size());
        else
            Told(start, start + length, base + commentAt);
    }
    if (info.flow == cpu::Flow::Return) {
        for (int blank = 0; blank < 2; ++blank) {
            NewLine();
            if (map_) map_->AddLineAbove(line_);
        }
    }
}

void Writer::DataLines(const Item& item) {
    if (item.pointer >= 0 && item.length == 1) {
        // A byte of a split table of code addresses: the label's byte.
        Columns(item.offset, 1);
        std::string text(acme_.byteDirective);
        text += ' ';
        NameSpan name;
        text += ImmediateValue(item, body_[static_cast<std::size_t>(item.offset)], &name);
        name.offset += acme_.byteDirective.size() + 1;
        MarkName(Position(), name);
        Text(text, item.comment, false);
        return;
    }
    // A BASIC line may be longer than a data line: it continues on more.
    for (std::uint32_t done = 0; done < item.length;) {
        const std::uint32_t n = std::min<std::uint32_t>(item.length - done, kBytesPerDataLine);
        if (done > 0) NewLine();
        const std::int64_t offset = item.offset + done;
        const std::uint8_t* bytes = body_.data() + offset;
        // The line is put together in place: data lines are most of a
        // listing of data.
        char line[64];
        char* p = PutColumns(line, offset, n);
        char* const start = p;
        p = source::PutByteList(p, byteBlock_, bytes, n);
        const std::size_t textLength = static_cast<std::size_t>(p - start);
        const std::string_view comment = done == 0 ? std::string_view(item.comment) : std::string_view();
        if (!comment.empty())
            while (p < start + kTextField) *p++ = ' ';
        const std::size_t textStart = text_.size() + static_cast<std::size_t>(start - line);
        text_.append(line, static_cast<std::size_t>(p - line));
        if (!comment.empty()) text_ += "; ";
        const std::size_t commentStart = text_.size();
        text_ += comment;
        if (lines_) {
            const std::size_t textEnd = textStart + textLength;
            lineOffset_ = offset;
            lineLength_ = n;
            Told(textStart, textEnd, comment.empty() ? text_.size() : commentStart);
        }
        done += n;
        if (text_.size() >= kFlushAt) {
            done_ = offset + n;
            Flush();
            if (stopped_) return;
        }
    }
}

// A run of equal bytes: one line, its first bytes in the raw column.
void Writer::FillLine(const Item& item) {
    Columns(item.offset, std::min<std::uint32_t>(item.length, 4));
    lineLength_ = item.length;
    std::string text(acme_.fillDirective);
    text += ' ';
    text += std::to_string(item.length);
    text += ",$";
    text::AppendHex(text, body_[static_cast<std::size_t>(item.offset)], 2);
    Text(text, item.comment, false);
}

// A row of a sprite or character: its bytes in binary, so the picture
// shows in the text.
void Writer::GraphicRow(const Item& item) {
    Columns(item.offset, item.length);
    const std::size_t start = text_.size();
    source::PutBinaryList(text_, acme_.byteDirective, body_.data() + item.offset, item.length);
    EndText(start, item.comment, false);
}

void Writer::TextLines(const Item& item) {
    const source::TextForm& form = item.kind == ItemKind::ScreenText ? acme_.screen : acme_.petscii;
    const auto bytes = body_.subspan(static_cast<std::size_t>(item.offset), item.length);
    bool first = true;
    for (const source::TextPiece& piece : source::CutText(bytes, form.table(), 4)) {
        if (!first) NewLine();
        Columns(item.offset + static_cast<std::int64_t>(piece.offset), static_cast<std::uint32_t>(piece.length));
        std::string text;
        if (piece.isString)
            source::PutString(text, form.directive, piece.text);
        else
            source::PutByteList(text, acme_.byteDirective, bytes.data() + piece.offset, piece.length);
        Text(text, first ? std::string_view(item.comment) : std::string_view(), false);
        first = false;
    }
}

void Writer::WordLine(const Item& item) {
    Columns(item.offset, item.length);
    NameSpan name;
    std::string operand = Operand(item.target, 4, false, &name);
    if (item.pointer >= 0 && item.pointerDelta != 0) {
        // A table for RTS: the routine's name minus one, where it has one.
        NameSpan pointed;
        std::string named = Operand(item.pointer, 4, false, &pointed);
        if (named[0] != '$') {
            operand = named + std::to_string(item.pointerDelta);
            name = pointed;
        }
    }
    std::string text(acme_.wordDirective);
    text += ' ';
    name.offset += text.size();
    text += operand;
    MarkName(Position(), name);
    Text(text, item.comment, false);
}

void Writer::StartMoved(const analysis::MovedBlock& block) {
    NewLine();
    text_ += acme_.elsewhere.start;
    text_ += " $";
    text::AppendHex(text_, static_cast<unsigned>(block.runAddress), 4);
    text_ += acme_.elsewhere.startSuffix;
}

void Writer::EndMoved(std::int64_t) {
    NewLine();
    text_ += acme_.elsewhere.end;
}

void Writer::Note(const std::string& text) {
    NewLine();
    if (map_) map_->AddLineAbove(line_);
    ToldAbove();
    text_ += text.empty() ? ";" : "; " + text;
}

void Writer::Heading(const source::Piece& piece) {
    NewLine();
    if (map_) map_->AddLineAbove(line_);
    if (marks_)
        marks_->marks.push_back({Position(), 0, ListingMark::Kind::Picture, false,
                                 static_cast<std::uint32_t>(piece.item - program_.items.data())});
    ToldAbove();
    text_ += "; ";
    text_ += analysis::GraphicHeading(piece.item->shape, piece.item->shapeIndex,
                                      program_.loadAddress + static_cast<int>(piece.offset));
}

void Writer::Label(std::size_t index) {
    const analysis::Label& label = program_.labels[index];
    NewLine();
    ToldAbove();
    if (map_) map_->AddNamedLine({line_, label.address, 1, true});
    const std::size_t start = text_.size();
    if (marks_)
        marks_->marks.push_back({Position(), static_cast<std::uint32_t>(label.name.size()), ListingMark::Kind::Label,
                                 false, static_cast<std::uint32_t>(index)});
    text_ += label.name;
    text_ += ':';
    if (references_) {
        // Labels come in body order: the item they stand at is found going on.
        const auto& items = program_.items;
        while (labelItem_ + 1 < items.size() && items[labelItem_].offset < label.offset) ++labelItem_;
        if (labelItem_ < items.size() && items[labelItem_].offset == label.offset)
            references_->ToLabel(label, items[labelItem_], referring_);
        else
            references_->ToLabel(program_, index, referring_);
        if (!referring_.empty()) {
            const std::size_t used = text_.size() - start;
            text_.append(used < kLabelField ? kLabelField - used : 1, ' ');
            text_ += "; ";
            analysis::PutReferencesComment(text_, referring_, program_.undocumented);
        }
    }
}

void Writer::Write(const source::Piece& piece) {
    const Item& item = *piece.item;
    NewLine();
    lineItem_ = &item;
    if (map_) {
        const ListedKind kind = item.kind == ItemKind::Instruction ? ListedKind::Instruction
                                : item.kind == ItemKind::Graphics ? ListedKind::Graphics
                                : item.kind == ItemKind::BasicLine || item.kind == ItemKind::Text ||
                                          item.kind == ItemKind::ScreenText
                                    ? ListedKind::Text
                                    : ListedKind::Data;
        map_->Add({line_, item.offset, item.length, item.target, ImmediateLabel(item), kind});
        // Table bytes, on the data line that shows them.
        const auto& slots = program_.tableSlots;
        for (; nextSlot_ < slots.size() && slots[nextSlot_].offset < item.offset + item.length; ++nextSlot_) {
            const analysis::TableSlot& slot = slots[nextSlot_];
            if (slot.offset >= item.offset && item.kind != ItemKind::Instruction) {
                // Data lines hold a fixed number of bytes; text goes by its pieces, so its first line stands for it.
                const bool fixed = item.kind == ItemKind::Data || item.kind == ItemKind::BasicLine;
                map_->AddDataReference(line_ + (fixed ? (slot.offset - item.offset) / kBytesPerDataLine : 0),
                                       slot.address);
            }
        }
    }
    if (item.kind == ItemKind::Instruction)
        Instruction(item);
    else if (item.kind == ItemKind::Fill)
        FillLine(item);
    else if (item.kind == ItemKind::Graphics)
        GraphicRow(item);
    else if (item.kind == ItemKind::Text || item.kind == ItemKind::ScreenText)
        TextLines(item);
    else if (item.kind == ItemKind::Word)
        WordLine(item);
    else
        DataLines(item);
    done_ = item.offset + item.length;
    if (text_.size() >= kFlushAt) Flush();
}

}  // namespace

bool WriteAnalysedListing(const analysis::AnalysedProgram& program, std::span<const std::uint8_t> body,
                          std::string_view fileName, const ListingOptions& options, const c64::CommentSource& comments,
                          program::ListingSink& sink, ListingMap* map, const std::function<bool(std::uint64_t)>& proceed,
                          const std::vector<std::string>& notes, ListedLines* lines, ListingMarks* marks,
                          const analysis::CrossReferences* references) {
    if (map) map->Clear();
    if (map) map->SetPictures(program.pictures);
    if (marks) marks->marks.clear();
    // The references are asked for once and built once: for the label
    // lines, and for the lines told to `lines`, shown or not.
    std::optional<analysis::CrossReferences> own;
    if ((options.ShowReferences || lines) && !references) references = &own.emplace(program, body);
    Writer writer(program, body, options, comments, sink, map, proceed, lines, marks,
                  options.ShowReferences ? references : nullptr, references);
    writer.Header(fileName, notes);
    writer.Items();
    writer.Finish();
    return !writer.Stopped();
}

}  // namespace korpel::listing
