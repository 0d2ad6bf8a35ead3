#include "export/source_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "cpu/opcode_info.h"
#include "export/source_names.h"
#include "export/source_text.h"

namespace korpel::source {

namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using analysis::Reference;

constexpr std::int64_t kBank = 0x10000;
constexpr std::size_t kBytesPerLine = 8;
constexpr std::size_t kBlock = 64 * 1024;
constexpr char kHexDigits[] = "0123456789ABCDEF";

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

void PutUpper(std::string& out, const char* text) {
    for (const char* c = text; *c; ++c) out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// An equate's value: a zero-page address in two digits, as ACME takes
// "$00FB" for a 16-bit number.
std::string AddressText(unsigned address) { return Hex(address, address < 0x100 ? 2 : 4); }

bool IsAbsoluteMode(AddressingMode mode) { return mode == Absolute || mode == AbsoluteX || mode == AbsoluteY; }

// A stretch of the body written as one item: the analysis's item, or bytes
// the items left uncovered.
struct Piece {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    const Item* item = nullptr;
};

class Writer {
public:
    Writer(const AnalysedProgram& program, std::span<const std::uint8_t> body, const Dialect& dialect,
           const SourceOptions& options)
        : program_(program), body_(body), dialect_(dialect), options_(options), names_(dialect) {
        shape_.loadAddress = program.loadAddress & 0xFFFF;
        shape_.bodyLength = static_cast<std::int64_t>(body.size());
        shape_.undocumented = program.undocumented;
    }

    std::string Refusal() const { return ExportRefusal(dialect_, shape_.loadAddress, shape_.bodyLength); }

    void Write(ListingSink& sink) {
        sink_ = &sink;
        out_.reserve(kBlock + 4096);
        CutPieces();
        NameEverything();
        WriteHeading();
        WriteEquates();
        BeginBody(dialect_, shape_, out_);
        for (const Piece& piece : pieces_) WritePiece(piece);
        if (inMoved_) EndMoved(shape_.bodyLength);
        EndBody(dialect_, out_);
        Flush(true);
    }

private:
    // Where the byte runs: inside a block the program copies elsewhere, its
    // address there.
    int AddressOf(std::int64_t offset) const { return program_.AddressAt(offset); }

    void StartMoved(const analysis::MovedBlock& block) {
        std::string line(dialect_.elsewhere.start);
        line += ' ';
        PutHex(line, static_cast<unsigned>(block.runAddress), 4);
        line += dialect_.elsewhere.startSuffix;
        PutLine(out_, line);
        inMoved_ = true;
    }

    void EndMoved(std::int64_t offset) {
        if (!dialect_.elsewhere.end.empty()) {
            PutLine(out_, dialect_.elsewhere.end);
        } else {
            std::string line(dialect_.elsewhere.start);
            line += ' ';
            PutHex(line, static_cast<unsigned>((shape_.loadAddress + offset) & 0xFFFF), 4);
            PutLine(out_, line);
        }
        inMoved_ = false;
        ++nextMoved_;
    }

    // The items in body order, gaps filled and overlaps dropped, each cut
    // where the addresses wrap past $FFFF.
    void CutPieces() {
        const std::int64_t size = shape_.bodyLength;
        std::int64_t at = 0;
        auto add = [&](std::int64_t end, const Item* item) {
            while (at < end) {
                const std::int64_t wrap = kBank - (shape_.loadAddress + at) % kBank;
                const std::int64_t length = std::min(end - at, wrap);
                pieces_.push_back({at, length, length == end - at ? item : nullptr});
                if (length != end - at) item = nullptr;  // an item split by the wrap goes as bytes
                at += length;
            }
        };
        for (const Item& item : program_.items) {
            if (item.offset < at || item.offset >= size) continue;
            add(item.offset, nullptr);
            add(std::min<std::int64_t>(size, item.offset + std::max<std::uint32_t>(item.length, 1)), &item);
        }
        add(size, nullptr);
        starts_.reserve(pieces_.size());
        for (const Piece& piece : pieces_) starts_.push_back(piece.offset);
    }

    bool IsPieceStart(std::int64_t offset) const { return std::binary_search(starts_.begin(), starts_.end(), offset); }

    void NameEverything() {
        symbolNames_.reserve(program_.symbols.size());
        for (std::size_t i = 0; i < program_.symbols.size(); ++i) {
            symbolNames_.push_back(names_.Add(program_.symbols[i].name));
        }
        labelNames_.reserve(program_.labels.size());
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
            if (atItem) labelsAt_.emplace_back(label.offset, i);
            if (!atItem || label.address < 0x100) equatedLabels_.push_back(i);
        }
        std::stable_sort(labelsAt_.begin(), labelsAt_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    void WriteHeading() {
        out_ += "; " + std::string(dialect_.layout.command) + "\n";
        PutCommentLine(out_, std::string(dialect_.name) + " source of " + CommentText(options_.programName) +
                                 ", written by Korpel");
        if (!options_.options.empty()) PutCommentLine(out_, "Options: " + CommentText(options_.options));
        out_ += "; Load address " + Hex(static_cast<unsigned>(shape_.loadAddress), 4) + ", " +
                std::to_string(shape_.bodyLength) + " bytes\n";
        if (const std::string machine = program_.machine.Note(); !machine.empty())
            PutCommentLine(out_, CommentText(machine));
        for (const analysis::MovedBlock& b : program_.moved)
            out_ += "; " + Hex(static_cast<unsigned>(shape_.loadAddress + b.offset), 4) + "-" +
                    Hex(static_cast<unsigned>(shape_.loadAddress + b.offset + b.length - 1), 4) + " is copied to " +
                    Hex(static_cast<unsigned>(b.runAddress), 4) + "-" +
                    Hex(static_cast<unsigned>(b.runAddress + b.length - 1), 4) + " and written where it runs\n";
        out_ += '\n';
        const std::string_view cpu = shape_.undocumented ? dialect_.undocumentedCpu : dialect_.cpu;
        if (!cpu.empty()) {
            PutLine(out_, cpu);
            out_ += '\n';
        }
    }

    void WriteEquates() {
        for (std::size_t i = 0; i < program_.symbols.size(); ++i)
            out_ += symbolNames_[i] + " = " + AddressText(program_.symbols[i].address) + "\n";
        for (std::size_t i : equatedLabels_) out_ += labelNames_[i] + " = " + AddressText(program_.labels[i].address) + "\n";
        if (!program_.symbols.empty() || !equatedLabels_.empty()) out_ += '\n';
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
                if (reference.plus > 0) out += '+';
                if (reference.plus != 0) out += std::to_string(reference.plus);
                return;
            }
        }
        PutHex(out, static_cast<unsigned>(value), digits);
    }

    void WritePiece(const Piece& piece) {
        const auto& moved = program_.moved;
        if (inMoved_ && piece.offset >= moved[nextMoved_].offset + moved[nextMoved_].length) EndMoved(piece.offset);
        if (!inMoved_ && nextMoved_ < moved.size() && piece.offset == moved[nextMoved_].offset)
            StartMoved(moved[nextMoved_]);
        if (piece.offset > 0 && !inMoved_ && AddressOf(piece.offset) == 0) WrapBody(dialect_, out_);
        for (; nextNote_ < program_.notes.size() && program_.notes[nextNote_].offset <= piece.offset; ++nextNote_)
            if (options_.comments && program_.notes[nextNote_].offset == piece.offset)
                out_ += "; " + CommentText(program_.notes[nextNote_].text) + "\n";
        if (piece.item && piece.item->kind == ItemKind::Graphics && piece.item->shapeIndex >= 0)
            out_ += "; " + analysis::GraphicHeading(piece.item->shape, piece.item->shapeIndex, AddressOf(piece.offset)) +
                    "\n";
        for (; nextLabel_ < labelsAt_.size() && labelsAt_[nextLabel_].first <= piece.offset; ++nextLabel_)
            if (labelsAt_[nextLabel_].first == piece.offset) {
                const std::size_t label = labelsAt_[nextLabel_].second;
                if (program_.labels[label].address < 0x100) out_ += "; ";
                out_ += labelNames_[label] + ":\n";
            }
        comment_.clear();
        if (piece.item && options_.comments) PutCommentText(piece.item->comment, comment_);
        const std::string& comment = comment_;
        if (piece.item && piece.item->kind == ItemKind::Instruction && WriteInstruction(piece, comment)) return;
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
            PutLine(out_, text_, comment);
            Flush(false);
            return;
        }
        if (piece.item && piece.item->kind == ItemKind::Data && piece.item->pointer >= 0 && piece.length == 1) {
            // A byte of a split table of code addresses: the label's byte.
            std::string operand;
            PutImmediateOperand(operand, *piece.item, body_[static_cast<std::size_t>(piece.offset)]);
            std::string& text = text_;
            text.assign(dialect_.byteDirective);
            text += ' ';
            text.append(operand, 1);
            PutLine(out_, text, comment);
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
            PutLine(out_, text, comment);
            Flush(false);
            return;
        }
        if (piece.item && piece.item->kind == ItemKind::Graphics)
            WriteBinary(piece.offset, piece.length, comment);
        else
            WriteBytes(piece.offset, piece.length, comment);
        Flush(false);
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
        if (strings && !form.before.empty()) PutLine(out_, form.before);
        bool first = true;
        for (const TextPiece& part : parts) {
            const std::string_view note = first ? std::string_view(comment) : std::string_view();
            if (part.isString) {
                text_.assign(form.directive);
                text_ += " \"" + part.text + '"';
                PutLine(out_, text_, note);
            } else {
                WriteBytes(piece.offset + static_cast<std::int64_t>(part.offset), static_cast<std::int64_t>(part.length),
                           std::string(note));
            }
            first = false;
        }
        if (strings && !form.after.empty()) PutLine(out_, form.after);
    }

    // Writes the instruction at `piece` when the dialect can say it so that
    // it assembles to the same bytes; otherwise writes nothing.
    bool WriteInstruction(const Piece& piece, const std::string& comment) {
        const std::uint8_t* bytes = body_.data() + piece.offset;
        const OpcodeInfo& info = DecodeOpcode(bytes[0], program_.undocumented);
        if (!info.IsInstruction() || info.length != piece.length) return false;
        const int address = AddressOf(piece.offset);
        // The line is put together in one buffer kept for its room.
        std::string& text = text_;
        text.clear();
        if (info.documented) {
            text += info.mnemonic;
        } else {
            const char* own = shape_.undocumented ? UndocumentedMnemonic(bytes[0], dialect_.assembler) : nullptr;
            if (!own) {
                const std::string instruction(FormatOpcode(info, bytes + 1, address).Text());
                WriteBytes(piece.offset, piece.length, Joined(instruction + ": no " + std::string(dialect_.name) +
                                                                  " mnemonic gives " + Hex(bytes[0], 2),
                                                              comment));
                return true;
            }
            PutUpper(text, own);
        }
        const int value = info.length == 3 ? bytes[1] + 256 * bytes[2] : info.length == 2 ? bytes[1] : 0;
        const bool forced = IsAbsoluteMode(info.mode) && value < 0x100;
        if (forced) text += dialect_.absolute.mnemonicSuffix;
        if (info.mode != Accumulator && info.mode != Implied) text += ' ';
        switch (info.mode) {
            case Accumulator:
            case Implied: break;
            case Immediate: PutImmediateOperand(text, *piece.item, value); break;
            case Relative: {
                const int target = address + 2 + static_cast<std::int8_t>(bytes[1]);
                if (target < 0 || target > 0xFFFF) {
                    const std::string instruction(FormatOpcode(info, bytes + 1, address).Text());
                    WriteBytes(piece.offset, piece.length, Joined(instruction + ": the branch wraps past $FFFF", comment));
                    return true;
                }
                PutExpression(text, target, 4);
                break;
            }
            case ZeroPage: PutExpression(text, value, 2); break;
            case ZeroPageX: PutExpression(text, value, 2), text += ",X"; break;
            case ZeroPageY: PutExpression(text, value, 2), text += ",Y"; break;
            case IndexedIndirect: text += '(', PutExpression(text, value, 2), text += ",X)"; break;
            case IndirectIndexed: text += '(', PutExpression(text, value, 2), text += "),Y"; break;
            case Absolute:
            case AbsoluteX:
            case AbsoluteY:
                if (forced) text += dialect_.absolute.operandPrefix;
                PutExpression(text, value, 4);
                if (info.mode == AbsoluteX) text += ",X";
                if (info.mode == AbsoluteY) text += ",Y";
                break;
            case Indirect: text += '(', PutExpression(text, value, 4), text += ')'; break;
        }
        PutLine(out_, text, comment);
        return true;
    }

    // "#<L_0827" where the analysis found the byte to be half of a code
    // address and that address has a name of its own; otherwise the number.
    // An offset ("#<(L_0827-1)") is left as the number: the dialects group
    // and rank "<" differently.
    void PutImmediateOperand(std::string& out, const Item& item, int value) const {
        const std::int64_t address = std::int64_t{item.pointer} + item.pointerDelta;
        if (item.pointer >= 0 && address >= 0 && address <= 0xFFFF) {
            const int half = static_cast<int>(item.pointerHigh ? address >> 8 : address & 0xFF);
            std::string name;
            PutExpression(name, static_cast<int>(address), 4);
            if (half == value && name.find_first_of("$+-") == std::string::npos) {
                out += item.pointerHigh ? "#>" : "#<";
                out += name;
                return;
            }
        }
        out += '#';
        PutHex(out, static_cast<unsigned>(value), 2);
    }

    static std::string Joined(const std::string& note, const std::string& comment) {
        return comment.empty() ? note : note + "; " + comment;
    }

    void WriteBytes(std::int64_t offset, std::int64_t length, const std::string& comment) {
        // Each line is put together in place: byte lines are most of the
        // source of data.
        char line[64];
        const std::size_t directive = std::min(dialect_.byteDirective.size(), sizeof line - 1 - 4 * kBytesPerLine);
        std::memcpy(line, dialect_.byteDirective.data(), directive);
        line[directive] = ' ';
        for (std::int64_t i = 0; i < length; i += kBytesPerLine) {
            char* p = line + directive + 1;
            const std::int64_t end = std::min<std::int64_t>(length, i + kBytesPerLine);
            for (std::int64_t k = i; k < end; ++k) {
                const std::uint8_t byte = body_[static_cast<std::size_t>(offset + k)];
                if (k != i) *p++ = ',';
                *p++ = '$';
                *p++ = kHexDigits[byte >> 4];
                *p++ = kHexDigits[byte & 0xF];
            }
            PutLine(out_, std::string_view(line, static_cast<std::size_t>(p - line)),
                    i == 0 ? std::string_view(comment) : std::string_view());
        }
    }

    // A row of a sprite or character, its bytes in binary ("%00111100"),
    // which every dialect reads.
    void WriteBinary(std::int64_t offset, std::int64_t length, const std::string& comment) {
        std::string& text = text_;
        text.assign(dialect_.byteDirective);
        text += ' ';
        for (std::int64_t i = 0; i < length; ++i) {
            if (i > 0) text += ',';
            text += '%';
            const std::uint8_t byte = body_[static_cast<std::size_t>(offset + i)];
            for (int bit = 7; bit >= 0; --bit) text += (byte >> bit) & 1 ? '1' : '0';
        }
        PutLine(out_, text, comment);
    }

    void Flush(bool all) {
        if (!all && out_.size() < kBlock) return;
        sink_->Write(out_);
        out_.clear();
    }

    const AnalysedProgram& program_;
    std::span<const std::uint8_t> body_;
    const Dialect& dialect_;
    const SourceOptions& options_;
    SourceShape shape_;
    NameTable names_;
    ListingSink* sink_ = nullptr;
    std::string out_;
    std::string text_, comment_;  // kept for their room
    std::vector<Piece> pieces_;
    std::vector<std::int64_t> starts_;
    std::vector<std::string> symbolNames_, labelNames_;
    std::vector<std::pair<std::int64_t, std::size_t>> labelsAt_;  // body offset, label
    std::vector<std::size_t> equatedLabels_;
    std::size_t nextLabel_ = 0;
    std::size_t nextMoved_ = 0;
    bool inMoved_ = false;
    std::size_t nextNote_ = 0;
};

}  // namespace

std::string ExportRefusal(const Dialect& dialect, int loadAddress, std::int64_t bodyLength) {
    return dialect.refusal ? dialect.refusal(SourceShape{loadAddress & 0xFFFF, bodyLength, false}) : std::string();
}

bool WriteSource(const AnalysedProgram& program, std::span<const std::uint8_t> body, const Dialect& dialect,
                 const SourceOptions& options, ListingSink& sink, std::string& error) {
    Writer writer(program, body, dialect, options);
    error = writer.Refusal();
    if (!error.empty()) return false;
    writer.Write(sink);
    return true;
}

}  // namespace korpel::source
