#include "source/source_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "source/formed_operand.h"
#include "source/item_walker.h"
#include "source/line_text.h"
#include "source/source_names.h"
#include "source/source_text.h"

namespace korpel::source {

namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using analysis::Reference;

constexpr std::size_t kBytesPerLine = 8;
constexpr std::size_t kBlock = 64 * 1024;
// A label line's references stand behind the label, from this column on.
constexpr std::size_t kLabelField = 10;

// Printable ASCII only: a comment is one line whatever the text holds.
void PutCommentText(std::string_view text, std::string& clean) {
    clean.assign(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
}

std::string CommentText(std::string_view text) {
    std::string clean;
    PutCommentText(text, clean);
    return clean;
}

// An equate's value: a zero-page address in two digits, as ACME takes
// "$00FB" for a 16-bit number.
std::string AddressText(unsigned address) { return Hex(address, address < 0x100 ? 2 : 4); }

// The source in one dialect: the heading and equates, then the pieces as
// the walk hands them over, each as the dialect writes it.
class Writer final : public ItemEmitter {
public:
    Writer(const AnalysedProgram& program, std::span<const std::uint8_t> body, const Dialect& dialect,
           const SourceOptions& options)
        : program_(program), body_(body), dialect_(dialect), options_(options), names_(dialect) {
        shape_.loadAddress = program.loadAddress & 0xFFFF;
        shape_.bodyLength = static_cast<std::int64_t>(body.size());
        shape_.undocumented = program.undocumented;
    }

    std::string Refusal() const { return ExportRefusal(dialect_, shape_.loadAddress, shape_.bodyLength); }

    void WriteTo(program::ListingSink& sink) {
        sink_ = &sink;
        out_.reserve(kBlock + 4096);
        // Most programs' items are the pieces as they stand: no copy of them.
        wholeItems_ = ItemsArePieces(program_);
        if (!wholeItems_) pieces_ = PiecesCutAtWraps(program_);
        NameEverything();
        WriteHeading();
        WriteEquates();
        BeginBody(dialect_, shape_, out_);
        if (wholeItems_)
            WalkItems(program_, *this);
        else
            WalkPieces(program_, pieces_, *this);
        EndBody(dialect_, out_);
        Flush(true);
    }

    // What the walk tells.
    void StartMoved(const analysis::MovedBlock& block) override {
        inMoved_ = true;
        std::string line(dialect_.elsewhere.start);
        line += ' ';
        PutHex(line, static_cast<unsigned>(block.runAddress), 4);
        line += dialect_.elsewhere.startSuffix;
        Line(line);
    }

    void EndMoved(std::int64_t offset) override {
        inMoved_ = false;
        if (!dialect_.elsewhere.end.empty()) {
            Line(dialect_.elsewhere.end);
        } else {
            std::string line(dialect_.elsewhere.start);
            line += ' ';
            PutHex(line, static_cast<unsigned>((shape_.loadAddress + offset) & 0xFFFF), 4);
            Line(line);
        }
    }

    void Wrap() override { WrapBody(dialect_, out_); }

    void Note(const std::string& text) override {
        if (options_.comments) out_ += Mark() + CommentText(text) + "\n";
    }

    void Heading(const Piece& piece) override {
        out_ += Mark() + analysis::GraphicHeading(piece.item->shape, piece.item->shapeIndex, AddressOf(piece.offset)) + "\n";
    }

    void Label(std::size_t index) override {
        if (!atItem_[index]) return;
        const std::size_t start = out_.size();
        if (program_.labels[index].address < 0x100) out_ += Mark();
        else if (inMoved_) out_ += dialect_.rootLabel;
        out_ += labelNames_[index] + ":";
        if (options_.references && options_.comments) {
            const std::string comment =
                analysis::ReferencesComment(options_.references->ToLabel(program_, index), program_.undocumented);
            if (!comment.empty()) {
                const std::size_t used = out_.size() - start;
                out_.append(used < kLabelField ? kLabelField - used : 1, ' ');
                out_ += Mark() + comment;
            }
        }
        out_ += '\n';
    }

    void Write(const Piece& piece) override;

private:
    // A line in the dialect's comment mark.
    void Line(std::string_view text, std::string_view comment = {}) { PutLine(out_, text, comment, dialect_.comment); }
    // What starts a comment: the mark and a blank.
    std::string Mark() const { return std::string(dialect_.comment) + " "; }

    // Where the byte runs: inside a block the program copies elsewhere, its
    // address there.
    int AddressOf(std::int64_t offset) const { return program_.AddressAt(offset); }

    bool IsPieceStart(std::int64_t offset) const {
        auto starts = [offset](const auto& pieces) {
            auto it = std::lower_bound(pieces.begin(), pieces.end(), offset,
                                       [](const auto& piece, std::int64_t o) { return piece.offset < o; });
            return it != pieces.end() && it->offset == offset;
        };
        return wholeItems_ ? starts(program_.items) : starts(pieces_);
    }

    void NameEverything() {
        names_.Reserve(program_.symbols.size() + program_.labels.size());
        symbolNames_.reserve(program_.symbols.size());
        for (std::size_t i = 0; i < program_.symbols.size(); ++i) {
            symbolNames_.push_back(names_.Add(program_.symbols[i].name));
        }
        for (const analysis::Constant& constant : program_.constants) constantNames_.push_back(names_.Add(constant.name));
        labelNames_.reserve(program_.labels.size());
        atItem_.reserve(program_.labels.size());
        for (std::size_t i = 0; i < program_.labels.size(); ++i) {
            const analysis::Label& label = program_.labels[i];
            labelNames_.push_back(names_.Add(label.name));
            // A label stands at its item only where the assembler gives it
            // the address it names; anywhere else it is an equate. So is a
            // zero-page label: assemblers that meet a name before its
            // definition take it for absolute or stumble over its width,
            // and an equate at the top is known before any use. Its item
            // gets the name in a comment.
            const bool atItem = label.offset >= 0 && label.offset < shape_.bodyLength &&
                                IsPieceStart(label.offset) && AddressOf(label.offset) == label.address;
            atItem_.push_back(atItem);
            if (!atItem || label.address < 0x100) equatedLabels_.push_back(i);
        }
    }

    void WriteHeading() {
        out_ += Mark() + std::string(dialect_.layout.command) + "\n";
        PutCommentLine(out_, std::string(dialect_.name) + " source of " + CommentText(options_.programName) +
                                 ", written by Korpel", dialect_.comment);
        if (!options_.options.empty()) PutCommentLine(out_, "Options: " + CommentText(options_.options), dialect_.comment);
        out_ += Mark() + "Load address " + Hex(static_cast<unsigned>(shape_.loadAddress), 4) + ", " +
                std::to_string(shape_.bodyLength) + " bytes\n";
        if (const std::string machine = program_.machine.Note(); !machine.empty())
            PutCommentLine(out_, CommentText(machine), dialect_.comment);
        for (const analysis::MovedBlock& b : program_.moved)
            out_ += Mark() + Hex(static_cast<unsigned>(shape_.loadAddress + b.offset), 4) + "-" +
                    Hex(static_cast<unsigned>(shape_.loadAddress + b.offset + b.length - 1), 4) + " is copied to " +
                    Hex(static_cast<unsigned>(b.runAddress), 4) + "-" +
                    Hex(static_cast<unsigned>(b.runAddress + b.length - 1), 4) + " and written where it runs\n";
        out_ += '\n';
        const std::string_view cpu = shape_.undocumented ? dialect_.undocumentedCpu : dialect_.cpu;
        if (!cpu.empty()) {
            Line(cpu);
            out_ += '\n';
        }
    }

    void WriteEquates() {
        for (std::size_t i = 0; i < program_.symbols.size(); ++i)
            out_ += std::string(dialect_.equate) + symbolNames_[i] + " = " + AddressText(program_.symbols[i].address) + "\n";
        for (std::size_t i : equatedLabels_)
            out_ += std::string(dialect_.equate) + labelNames_[i] + " = " + AddressText(program_.labels[i].address) + "\n";
        for (std::size_t i = 0; i < program_.constants.size(); ++i)
            out_ += std::string(dialect_.equate) + constantNames_[i] + " = " + program_.constants[i].text + "\n";
        if (!program_.symbols.empty() || !equatedLabels_.empty() || !program_.constants.empty()) out_ += '\n';
    }

    // How an operand naming `value` is written: a name where the analysis
    // gives one whose value the assembler computes as exactly `value`,
    // otherwise the number. Appended to `out`.
    void PutExpression(std::string& out, int value, int digits) const {
        const analysis::ReferenceIndex reference = program_.ReferenceIndexFor(value);
        if (reference.kind != Reference::Kind::Number) {
            const bool label = reference.kind == Reference::Kind::Label;
            const int base = label ? program_.labels[reference.index].address : program_.symbols[reference.index].address;
            // 64tass keeps a zero-page name plus an offset in zero page,
            // wrapping it; such a sum is written as the number.
            if (base + std::int64_t{reference.plus} == value && (base < 0x100) == (value < 0x100)) {
                out += (label ? labelNames_ : symbolNames_)[reference.index];
                if (reference.plus != 0) {
                    char plus[16] = {'+'};
                    const char* end = std::to_chars(plus + 1, plus + sizeof plus, reference.plus).ptr;
                    if (reference.plus > 0)
                        out.append(plus, static_cast<std::size_t>(end - plus));
                    else
                        out.append(plus + 1, static_cast<std::size_t>(end - plus - 1));
                }
                return;
            }
        }
        PutHex(out, static_cast<unsigned>(value), digits);
    }

    // Text as the dialect's strings, the bytes no string gives as bytes;
    // where the dialect has no such strings, all of it as bytes.
    void WriteText(const Piece& piece, const TextForm& form, const std::string& comment) {
        if (form.directive.empty() || !form.table) {
            WriteBytes(piece.offset, piece.length, comment);
            return;
        }
        const auto bytes = body_.subspan(static_cast<std::size_t>(piece.offset), static_cast<std::size_t>(piece.length));
        const std::vector<TextPiece> parts = CutText(bytes, form.table(), kBytesPerLine);
        const bool strings = std::any_of(parts.begin(), parts.end(), [](const TextPiece& p) { return p.isString; });
        if (strings && !form.before.empty()) Line(form.before);
        bool first = true;
        for (const TextPiece& part : parts) {
            const std::string_view note = first ? std::string_view(comment) : std::string_view();
            if (part.isString) {
                text_.clear();
                PutString(text_, form.directive, part.text);
                Line(text_, note);
            } else {
                WriteBytes(piece.offset + static_cast<std::int64_t>(part.offset), static_cast<std::int64_t>(part.length),
                           std::string(note));
            }
            first = false;
        }
        if (strings && !form.after.empty()) Line(form.after);
    }

    // Writes the instruction at `piece` when the dialect can say it so that
    // it assembles to the same bytes; otherwise writes nothing.
    bool WriteInstruction(const Piece& piece, const std::string& comment) {
        const std::uint8_t* bytes = body_.data() + piece.offset;
        const cpu::OpcodeInfo& info = decode_[bytes[0]];
        if (!info.IsInstruction() || info.length != piece.length) return false;
        const int address = AddressOf(piece.offset);
        const InstructionPieces& pieces = pieceCache_.Of(bytes[0], info);
        if (!pieces.assemblerMnemonic) {
            const std::string instruction(cpu::FormatOpcode(info, bytes + 1, address).Text());
            WriteBytes(piece.offset, piece.length,
                       Joined(instruction + ": no " + std::string(dialect_.name) + " mnemonic gives " + Hex(bytes[0], 2),
                              comment));
            return true;
        }
        const int value = cpu::OperandValueOf(info.mode, bytes + 1, address);
        value_.clear();
        // The user's form, where one is chosen, else a name or the number.
        std::optional<FormedOperand> formed;
        if (piece.item->form >= 0) {
            const analysis::OperandFormOf& form = program_.forms[static_cast<std::size_t>(piece.item->form)];
            formed = FormOperand(dialect_, form, value, cpu::ShapeOf(info.mode).digits,
                                 form.kind == analysis::FormKind::Name ? NameOf(form.name) : std::string());
        }
        auto put = [&](int digits) {
            if (formed)
                value_ += formed->value;
            else
                PutExpression(value_, value, digits);
        };
        std::string_view suffix;  // behind the mnemonic
        switch (cpu::ShapeOf(info.mode).value) {
            case cpu::OperandValue::None: break;
            case cpu::OperandValue::BranchTarget:
                if (cpu::BranchDestination(address, bytes[1]) != value) {
                    const std::string instruction(cpu::FormatOpcode(info, bytes + 1, address).Text());
                    WriteBytes(piece.offset, piece.length, Joined(instruction + ": the branch wraps past $FFFF", comment));
                    return true;
                }
                put(4);
                break;
            case cpu::OperandValue::Byte:
                if (info.mode == cpu::Immediate && !formed)
                    PutImmediateValue(value_, *piece.item, value);
                else
                    put(2);
                break;
            case cpu::OperandValue::Word:
                // An address below $100 in an absolute mode keeps its width.
                if (cpu::IsAbsoluteMode(info.mode) && value < 0x100) {
                    suffix = dialect_.absolute.mnemonicSuffix;
                    value_ += dialect_.absolute.operandPrefix;
                }
                put(4);
                break;
        }
        const bool wrapped = formed && (!formed->lineBefore.empty() || !formed->linePrefix.empty() ||
                                        !formed->lineSuffix.empty() || !formed->lineAfter.empty());
        if (!comment.empty() || wrapped) {
            std::string& text = text_;
            text.assign(pieces.mnemonic.text, pieces.mnemonic.length);
            text += suffix;
            PutOperand(text, info.mode, value_, dialect_.lowerCase);
            if (wrapped && !formed->lineBefore.empty()) Line(formed->lineBefore);
            if (wrapped && !formed->linePrefix.empty())
                text = std::string(formed->linePrefix) + text + std::string(formed->lineSuffix);
            Line(text, comment);
            if (wrapped && !formed->lineAfter.empty()) Line(formed->lineAfter);
            return true;
        }
        // Most lines have no comment: put together in place, as PutLine and
        // PutOperand would.
        const cpu::OperandShape& shape = cpu::ShapeOf(info.mode);
        char* const line = Scratch(kLineIndent + suffix.size() + value_.size() + 48);
        char* p = line;
        std::memset(p, ' ', kLineIndent);
        p += kLineIndent;
        p = pieces.mnemonic.PutAt(p);
        if (!suffix.empty()) {
            std::memcpy(p, suffix.data(), suffix.size());
            p += suffix.size();
        }
        if (shape.value != cpu::OperandValue::None) {
            *p++ = ' ';
            p = pieces.before.PutAt(p);
            std::memcpy(p, value_.data(), value_.size());
            p += value_.size();
            p = pieces.after.PutAt(p);
        }
        *p++ = '\n';
        out_.append(line, static_cast<std::size_t>(p - line));
        return true;
    }

    char* Scratch(std::size_t size) {
        if (scratch_.size() < size) scratch_.resize(size);
        return scratch_.data();
    }

    // The name this source gives a label, symbol or constant.
    const std::string& NameOf(const analysis::ReferenceIndex& ref) const {
        if (ref.kind == Reference::Kind::Constant) return constantNames_[ref.index];
        return (ref.kind == Reference::Kind::Label ? labelNames_ : symbolNames_)[ref.index];
    }

    // "<L_0827" (behind the "#") where the analysis found the byte to be half
    // of a code address and that address has a name of its own; otherwise
    // the number. An offset ("#<(L_0827-1)") is left as the number: the
    // dialects group and rank "<" differently.
    void PutImmediateValue(std::string& out, const Item& item, int value) const {
        const std::int64_t address = std::int64_t{item.pointer} + item.pointerDelta;
        if (item.pointer >= 0 && address >= 0 && address <= 0xFFFF) {
            const int half = static_cast<int>(item.pointerHigh ? address >> 8 : address & 0xFF);
            std::string name;
            PutExpression(name, static_cast<int>(address), 4);
            if (half == value && name.find_first_of("$+-") == std::string::npos) {
                out += item.pointerHigh ? '>' : '<';
                out += name;
                return;
            }
        }
        PutHex(out, static_cast<unsigned>(value), 2);
    }

    // A byte of a split table: as an immediate, and for an RTS table's
    // entry ("<(L_1018-1)") the routine's name minus one, grouped, where the
    // routine has a name: a table's byte stands alone, so the group cannot
    // be taken for an indirect operand.
    void PutTableByte(std::string& out, const Item& item, int value) const {
        const std::int64_t address = std::int64_t{item.pointer} + item.pointerDelta;
        if (dialect_.groupsHalves && item.pointer >= 0 && item.pointerDelta != 0 && address >= 0 && address <= 0xFFFF &&
            program_.ReferenceIndexFor(item.pointer).kind == Reference::Kind::Label) {
            const int half = static_cast<int>(item.pointerHigh ? address >> 8 : address & 0xFF);
            std::string name;
            PutExpression(name, item.pointer, 4);
            if (half == value && name.find_first_of("$+-") == std::string::npos) {
                out += item.pointerHigh ? ">(" : "<(";
                out += name;
                out += std::to_string(item.pointerDelta);
                out += ')';
                return;
            }
        }
        PutImmediateValue(out, item, value);
    }

    static std::string Joined(const std::string& note, const std::string& comment) {
        return comment.empty() ? note : note + "; " + comment;
    }

    void WriteBytes(std::int64_t offset, std::int64_t length, const std::string& comment) {
        // Each line is put together in place: byte lines are most of the
        // source of data.
        char line[16 + 4 * kBytesPerLine];
        for (std::int64_t i = 0; i < length; i += kBytesPerLine) {
            const std::int64_t end = std::min<std::int64_t>(length, i + kBytesPerLine);
            const char* p = PutByteList(line, byteBlock_, body_.data() + offset + i, static_cast<std::size_t>(end - i));
            Line(std::string_view(line, static_cast<std::size_t>(p - line)),
                    i == 0 ? std::string_view(comment) : std::string_view());
        }
    }

    // A row of a sprite or character, its bytes in binary ("%00111100"),
    // which every dialect reads.
    void WriteBinary(std::int64_t offset, std::int64_t length, const std::string& comment) {
        text_.clear();
        PutBinaryList(text_, dialect_.byteDirective, body_.data() + offset, static_cast<std::size_t>(length));
        Line(text_, comment);
    }

    void Flush(bool all) {
        if (!all && out_.size() < kBlock) return;
        sink_->Write(out_);
        out_.clear();
    }

    const AnalysedProgram& program_;
    std::span<const std::uint8_t> body_;
    const Dialect& dialect_;
    const cpu::OpcodeInfo* decode_ = &cpu::DecodeOpcode(0, program_.undocumented);  // the decoder's 256 entries
    InstructionPieceCache pieceCache_{dialect_.assembler, dialect_.lowerCase};
    const SourceOptions& options_;
    SourceShape shape_;
    NameTable names_;
    const DirectiveBlock byteBlock_{dialect_.byteDirective};
    program::ListingSink* sink_ = nullptr;
    std::string out_;
    std::string text_, value_, comment_;  // kept for their room
    std::vector<char> scratch_;
    bool wholeItems_ = false;  // the items are the pieces (ItemsArePieces)
    std::vector<Piece> pieces_;  // else the pieces, made for this walk
    std::vector<std::string> symbolNames_, labelNames_, constantNames_;
    std::vector<bool> atItem_;  // per label: written at its item rather than as an equate only
    std::vector<std::size_t> equatedLabels_;
    bool inMoved_ = false;  // between a moved block's start and end
};

void Writer::Write(const Piece& piece) {
    comment_.clear();
    if (piece.item && options_.comments) PutCommentText(piece.item->comment, comment_);
    const std::string& comment = comment_;
    if (piece.item && piece.item->kind == ItemKind::Instruction && WriteInstruction(piece, comment)) {
        Flush(false);
        return;
    }
    if (piece.item && (piece.item->kind == ItemKind::Text || piece.item->kind == ItemKind::ScreenText)) {
        WriteText(piece, piece.item->kind == ItemKind::Text ? dialect_.petscii : dialect_.screen, comment);
        Flush(false);
        return;
    }
    if (piece.item && piece.item->kind == ItemKind::Word && piece.length == 2) {
        text_.assign(dialect_.wordDirective);
        text_ += ' ';
        const int value = body_[static_cast<std::size_t>(piece.offset)] |
                          body_[static_cast<std::size_t>(piece.offset) + 1] << 8;
        const analysis::Item& word = *piece.item;
        const bool minus = word.pointer >= 0 && word.pointerDelta != 0 &&
                           program_.ReferenceIndexFor(word.pointer).kind != Reference::Kind::Number;
        // A table for RTS: the routine's name minus one, where it has one.
        PutExpression(text_, minus ? word.pointer : value, 4);
        if (minus) text_ += std::to_string(word.pointerDelta);
        Line(text_, comment);
        Flush(false);
        return;
    }
    if (piece.item && piece.item->kind == ItemKind::Data && piece.item->pointer >= 0 && piece.length == 1) {
        // A byte of a split table of code addresses: the label's byte.
        std::string& text = text_;
        text.assign(dialect_.byteDirective);
        text += ' ';
        PutTableByte(text, *piece.item, body_[static_cast<std::size_t>(piece.offset)]);
        Line(text, comment);
        Flush(false);
        return;
    }
    if (piece.item && piece.item->kind == ItemKind::Fill && !dialect_.fillDirective.empty()) {
        std::string& text = text_;
        text.assign(dialect_.fillDirective);
        text += ' ';
        text += std::to_string(piece.length);
        text += ", ";
        PutHex(text, body_[static_cast<std::size_t>(piece.offset)], 2);
        Line(text, comment);
        Flush(false);
        return;
    }
    if (piece.item && piece.item->kind == ItemKind::Graphics)
        WriteBinary(piece.offset, piece.length, comment);
    else
        WriteBytes(piece.offset, piece.length, comment);
    Flush(false);
}

}  // namespace

std::string ExportRefusal(const Dialect& dialect, int loadAddress, std::int64_t bodyLength) {
    return dialect.refusal ? dialect.refusal(SourceShape{loadAddress & 0xFFFF, bodyLength, false}) : std::string();
}

bool WriteSource(const AnalysedProgram& program, std::span<const std::uint8_t> body, const Dialect& dialect,
                 const SourceOptions& options, program::ListingSink& sink, std::string& error) {
    Writer writer(program, body, dialect, options);
    error = writer.Refusal();
    if (!error.empty()) return false;
    writer.WriteTo(sink);
    return true;
}

}  // namespace korpel::source
