#include "listing/analysed_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/symbols.h"
#include "cpu/opcode_info.h"
#include "export/text_forms.h"
#include "listing/listing_writer.h"

namespace korpel {

namespace {

using analysis::AnalysedProgram;
using analysis::Item;
using analysis::ItemKind;
using analysis::Reference;

constexpr int kRawByteField = 15;  // five groups of three, as in the plain listing
constexpr int kTextField = 24;     // "!byte $01,$02,$03,$04" and the longest operand with a label
constexpr std::size_t kFlushAt = 60 * 1024;
// Without the address column, the items of a listing with labels stand
// indented as in exported source, so that the labels stand out at the left.
constexpr int kItemIndent = 8;
constexpr std::uint32_t kBytesPerDataLine = 4;

constexpr char kHex[] = "0123456789ABCDEF";

void PutHex2(std::string& out, unsigned v) {
    out += kHex[(v >> 4) & 0xF];
    out += kHex[v & 0xF];
}

char* Hex2(char* p, unsigned v) {
    p[0] = kHex[(v >> 4) & 0xF];
    p[1] = kHex[v & 0xF];
    return p + 2;
}

char* Hex4(char* p, unsigned v) { return Hex2(Hex2(p, (v >> 8) & 0xFF), v & 0xFF); }

void PutHex4(std::string& out, unsigned v) {
    PutHex2(out, (v >> 8) & 0xFF);
    PutHex2(out, v & 0xFF);
}

bool IsZeroPageMode(AddressingMode mode) {
    return mode == ZeroPage || mode == ZeroPageX || mode == ZeroPageY || mode == IndexedIndirect ||
           mode == IndirectIndexed;
}

bool IsAbsoluteMode(AddressingMode mode) { return mode == Absolute || mode == AbsoluteX || mode == AbsoluteY; }

class Writer {
public:
    Writer(const AnalysedProgram& program, std::span<const std::uint8_t> body, const ListingOptions& options,
           const CommentSource& comments, ListingSink& sink, ListingMap* map,
           const std::function<bool(std::uint64_t)>& proceed)
        : program_(program), body_(body), options_(options), comments_(comments), sink_(sink), map_(map),
          proceed_(proceed) {
        text_.reserve(kFlushAt + 4096);
    }

    void Header(std::string_view fileName, const std::vector<std::string>& notes);
    void Items();
    void Finish() { Flush(); }
    bool Stopped() const { return stopped_; }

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
        text_.clear();
    }
    void Columns(std::int64_t offset, std::uint32_t length);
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
    std::string Operand(int address, int digits, bool jump = false) const;
    std::string ImmediateOperand(const Item& item, std::uint8_t value) const;
    // The address of the label whose byte an immediate operand is written
    // as ("#<L_0827"), or -1.
    int ImmediateLabel(const Item& item) const;
    bool WritesUndocumentedMnemonic(const Item& item) const;

    const AnalysedProgram& program_;
    std::span<const std::uint8_t> body_;
    ListingOptions options_;
    const CommentSource& comments_;
    ListingSink& sink_;
    ListingMap* map_;
    const std::function<bool(std::uint64_t)>& proceed_;
    bool stopped_ = false;
    std::int64_t done_ = 0;  // body bytes listed
    std::string text_;
    std::int64_t line_ = 0;
    CommentText device_;
};

bool Writer::WritesUndocumentedMnemonic(const Item& item) const {
    if (item.kind != ItemKind::Instruction) return false;
    const std::uint8_t opcode = body_[static_cast<std::size_t>(item.offset)];
    const OpcodeInfo& info = DecodeOpcode(opcode, program_.undocumented);
    return !info.documented && UndocumentedMnemonic(opcode, Assembler::Acme) != nullptr;
}

void Writer::Header(std::string_view fileName, const std::vector<std::string>& notes) {
    for (const std::string& note : options_.HeaderNotes) text_ += note + "\n";
    text_ += DisassemblyLine(fileName);
    text_ += NoteLines(notes);
    line_ = 2 + static_cast<std::int64_t>(options_.HeaderNotes.size() + notes.size());
    for (const analysis::MovedBlock& b : program_.moved) {
        // The program copies these bytes elsewhere before it runs them.
        text_ += "; $";
        PutHex4(text_, static_cast<unsigned>(program_.loadAddress + b.offset));
        text_ += "-$";
        PutHex4(text_, static_cast<unsigned>(program_.loadAddress + b.offset + b.length - 1));
        text_ += " is copied to $";
        PutHex4(text_, static_cast<unsigned>(b.runAddress));
        text_ += "-$";
        PutHex4(text_, static_cast<unsigned>(b.runAddress + b.length - 1));
        text_ += " and listed where it runs";
        NewLine();
    }
    NewLine();
    std::size_t width = 0;
    for (const auto& s : program_.symbols) width = std::max(width, s.name.size());
    for (const auto& s : program_.symbols) {
        if (map_) map_->AddSymbol(s.name, s.address, s.size, line_);
        text_ += s.name;
        text_.append(width - s.name.size(), ' ');
        text_ += " = $";
        if (s.address < 0x100)
            PutHex2(text_, s.address);
        else
            PutHex4(text_, s.address);
        NewLine();
    }
    if (!program_.symbols.empty()) NewLine();
    if (std::any_of(program_.items.begin(), program_.items.end(),
                    [this](const Item& item) { return WritesUndocumentedMnemonic(item); })) {
        text_ += "!cpu 6510";
        NewLine();
    }
    text_ += "*=$";
    PutHex4(text_, static_cast<unsigned>(program_.loadAddress));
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

void Writer::Columns(std::int64_t offset, std::uint32_t length) {
    if (options_.ShowAddresses) {
        PutHex4(text_, static_cast<unsigned>(program_.AddressAt(offset)));
        text_ += "  ";
    } else if (options_.Analyze) {
        text_.append(kItemIndent, ' ');
    }
    if (options_.ShowRawBytes) {
        const std::size_t start = text_.size();
        for (std::uint32_t i = 0; i < length && i < 5; ++i) {
            PutHex2(text_, body_[static_cast<std::size_t>(offset + i)]);
            text_ += ' ';
        }
        text_.append(start + kRawByteField - text_.size(), ' ');
    }
}

void Writer::Text(const std::string& text, std::string_view comment, bool deviceComment) {
    const std::size_t start = text_.size();
    text_ += text;
    EndText(start, comment, deviceComment);
}

void Writer::EndText(std::size_t start, std::string_view comment, bool deviceComment) {
    if (comment.empty()) {
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
        return;
    }
    const std::size_t length = text_.size() - start;
    const std::size_t width = length < kTextField ? kTextField - length : 1;
    text_.append(width, ' ');
    text_ += "; ";
    text_ += comment;
    if (deviceComment) text_ += '.';
}

const std::string& Writer::NameOf(const analysis::ReferenceIndex& ref) const {
    return ref.kind == Reference::Kind::Label ? program_.labels[ref.index].name : program_.symbols[ref.index].name;
}

std::string Writer::Operand(int address, int digits, bool jump) const {
    const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(address);
    std::string out;
    if (ref.kind == Reference::Kind::Number ||
        (jump && ref.kind == Reference::Kind::Symbol && !analysis::IsKernalEntry(address) &&
         !program_.symbols[ref.index].user)) {
        out += '$';
        if (digits == 2)
            PutHex2(out, static_cast<unsigned>(address));
        else
            PutHex4(out, static_cast<unsigned>(address));
        return out;
    }
    out = NameOf(ref);
    if (ref.plus > 0) {
        out += '+';
        out += std::to_string(ref.plus);
    }
    return out;
}

int Writer::ImmediateLabel(const Item& item) const {
    if (item.kind != ItemKind::Instruction || item.pointer < 0) return -1;
    const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(item.pointer);
    return ref.kind == Reference::Kind::Label && ref.plus == 0 ? item.pointer : -1;
}

std::string Writer::ImmediateOperand(const Item& item, std::uint8_t value) const {
    if (ImmediateLabel(item) >= 0) {
        const analysis::ReferenceIndex ref = program_.ReferenceIndexFor(item.pointer);
        std::string out = item.pointerHigh ? "#>" : "#<";
        if (item.pointerDelta == 0) return out + NameOf(ref);
        return out + "(" + NameOf(ref) + (item.pointerDelta < 0 ? "-" : "+") +
               std::to_string(std::abs(item.pointerDelta)) + ")";
    }
    return "#$" + std::string{kHex[value >> 4], kHex[value & 15]};
}

void Writer::Instruction(const Item& item) {
    const std::size_t at = static_cast<std::size_t>(item.offset);
    const std::uint8_t opcode = body_[at];
    const OpcodeInfo& info = DecodeOpcode(opcode, program_.undocumented);
    const std::uint8_t lo = item.length > 1 ? body_[at + 1] : 0;
    const std::uint8_t hi = item.length > 2 ? body_[at + 2] : 0;
    const int word = lo | hi << 8;
    const int address = program_.AddressAt(item.offset);

    std::string mnemonic = info.mnemonic;
    const char* acme = info.documented ? info.mnemonic : UndocumentedMnemonic(opcode, Assembler::Acme);
    if (acme != nullptr) {
        mnemonic = acme;
        for (char& c : mnemonic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A label or name that stands for an address below $0100 would let the
    // assembler pick another length than the bytes have: say which.
    const analysis::ReferenceIndex target = program_.ReferenceIndexFor(item.target);
    const bool named = target.kind == Reference::Kind::Label ||
                       (target.kind == Reference::Kind::Symbol &&
                        (!analysis::JumpsTo(info) || analysis::IsKernalEntry(item.target) ||
                         program_.symbols[target.index].user));
    std::string suffix;
    if (named && item.target >= 0 && item.target < 0x100) {
        if (IsAbsoluteMode(info.mode)) suffix = "+2";
        if (IsZeroPageMode(info.mode) && target.kind == Reference::Kind::Label)
            suffix = "+1";
    }
    std::string operand;
    switch (info.mode) {
        case Accumulator:
        case Implied: break;
        case Immediate: operand = ImmediateOperand(item, lo); break;
        case ZeroPage: operand = Operand(lo, 2); break;
        case ZeroPageX: operand = Operand(lo, 2) + ",X"; break;
        case ZeroPageY: operand = Operand(lo, 2) + ",Y"; break;
        case Absolute: operand = Operand(word, 4, analysis::JumpsTo(info)); break;
        case AbsoluteX: operand = Operand(word, 4) + ",X"; break;
        case AbsoluteY: operand = Operand(word, 4) + ",Y"; break;
        case IndexedIndirect: operand = "(" + Operand(lo, 2) + ",X)"; break;
        case IndirectIndexed: operand = "(" + Operand(lo, 2) + "),Y"; break;
        case Relative: operand = Operand((address + 2 + static_cast<std::int8_t>(lo)) & 0xFFFF, 4); break;
        case Indirect: operand = "(" + Operand(word, 4) + ")"; break;
    }
    std::string text = mnemonic + suffix + (operand.empty() ? "" : " " + operand);

    std::string comment;
    bool device = false;
    if (acme == nullptr) {
        // No ACME mnemonic gives this opcode back: the bytes, with the
        // instruction in the comment.
        comment = text + " (undocumented)";
        text = "!byte $";
        PutHex2(text, opcode);
        for (std::uint32_t i = 1; i < item.length; ++i) {
            text += ",$";
            PutHex2(text, body_[at + i]);
        }
    } else if (info.length == 3 && comments_ && !item.userComment) {
        device_.Clear();
        comments_(word, device_);
        comment = device_.View();
        device = !comment.empty();
    }
    if (item.userComment) {
        // The user's comment stands alone; the bytes' note stays with them.
        if (acme != nullptr) comment.clear();
        if (!comment.empty()) comment += "; ";
        comment += item.comment;
    } else if (!item.comment.empty()) {
        if (device) comment += ".";
        if (!comment.empty()) comment += " ";
        comment += item.comment;
        device = false;
    }
    Columns(item.offset, item.length);
    Text(text, comment, device);
    if (info.flow == Flow::Return) {
        NewLine();
        NewLine();
    }
}

void Writer::DataLines(const Item& item) {
    if (item.pointer >= 0 && item.length == 1) {
        // A byte of a split table of code addresses: the label's byte.
        Columns(item.offset, 1);
        std::string operand = ImmediateOperand(item, body_[static_cast<std::size_t>(item.offset)]);
        Text("!byte " + operand.substr(1), item.comment, false);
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
        char* p = line;
        if (options_.ShowAddresses) {
            p = Hex4(p, static_cast<unsigned>(program_.AddressAt(offset)));
            *p++ = ' ';
            *p++ = ' ';
        } else if (options_.Analyze) {
            p = std::fill_n(p, kItemIndent, ' ');
        }
        if (options_.ShowRawBytes) {
            char* const field = p;
            for (std::uint32_t i = 0; i < n; ++i) {
                p = Hex2(p, bytes[i]);
                *p++ = ' ';
            }
            while (p < field + kRawByteField) *p++ = ' ';
        }
        char* const start = p;
        std::memcpy(p, "!byte ", 6);
        p += 6;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i > 0) *p++ = ',';
            *p++ = '$';
            p = Hex2(p, bytes[i]);
        }
        const std::string_view comment = done == 0 ? std::string_view(item.comment) : std::string_view();
        if (!comment.empty())
            while (p < start + kTextField) *p++ = ' ';
        text_.append(line, static_cast<std::size_t>(p - line));
        if (!comment.empty()) {
            text_ += "; ";
            text_ += comment;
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
    std::string text = "!fill ";
    text += std::to_string(item.length);
    text += ",$";
    PutHex2(text, body_[static_cast<std::size_t>(item.offset)]);
    Text(text, item.comment, false);
}

// A row of a sprite or character: its bytes in binary, so the picture
// shows in the text.
void Writer::GraphicRow(const Item& item) {
    Columns(item.offset, item.length);
    const std::size_t start = text_.size();
    text_ += "!byte ";
    for (std::uint32_t i = 0; i < item.length; ++i) {
        if (i > 0) text_ += ',';
        text_ += '%';
        const std::uint8_t byte = body_[static_cast<std::size_t>(item.offset + i)];
        for (int bit = 7; bit >= 0; --bit) text_ += (byte >> bit) & 1 ? '1' : '0';
    }
    EndText(start, item.comment, false);
}

void Writer::TextLines(const Item& item) {
    const bool screen = item.kind == ItemKind::ScreenText;
    const auto bytes = body_.subspan(static_cast<std::size_t>(item.offset), item.length);
    bool first = true;
    for (const source::TextPiece& piece :
         source::CutText(bytes, screen ? source::AcmeScreenTable() : source::AcmePetsciiTable(), 4)) {
        if (!first) NewLine();
        Columns(item.offset + static_cast<std::int64_t>(piece.offset), static_cast<std::uint32_t>(piece.length));
        std::string text;
        if (piece.isString) {
            text = std::string(screen ? "!scr \"" : "!pet \"") + piece.text + '"';
        } else {
            text = "!byte ";
            for (std::size_t i = 0; i < piece.length; ++i) {
                if (i > 0) text += ',';
                text += '$';
                PutHex2(text, bytes[piece.offset + i]);
            }
        }
        Text(text, first ? std::string_view(item.comment) : std::string_view(), false);
        first = false;
    }
}

void Writer::WordLine(const Item& item) {
    Columns(item.offset, item.length);
    std::string operand = Operand(item.target, 4);
    if (item.pointer >= 0 && item.pointerDelta != 0) {
        // A table for RTS: the routine's name minus one, where it has one.
        std::string named = Operand(item.pointer, 4);
        if (named[0] != '$') operand = named + std::to_string(item.pointerDelta);
    }
    Text("!word " + operand, item.comment, false);
}

void Writer::Items() {
    auto label = program_.labels.begin();
    auto moved = program_.moved.begin();
    bool inMoved = false;
    auto note = program_.notes.begin();
    auto slot = program_.tableSlots.begin();
    for (const Item& item : program_.items) {
        if (inMoved && item.offset >= moved->offset + moved->length) {
            NewLine();
            text_ += "}";
            inMoved = false;
            ++moved;
        }
        if (!inMoved && moved != program_.moved.end() && item.offset == moved->offset) {
            NewLine();
            text_ += "!pseudopc $";
            PutHex4(text_, static_cast<unsigned>(moved->runAddress));
            text_ += " {";
            inMoved = true;
        }
        for (; note != program_.notes.end() && note->offset <= item.offset; ++note) {
            if (note->offset != item.offset) continue;
            NewLine();
            text_ += note->text.empty() ? ";" : "; " + note->text;
        }
        if (item.kind == ItemKind::Graphics && item.shapeIndex >= 0) {
            NewLine();
            text_ += "; ";
            text_ += analysis::GraphicHeading(item.shape, item.shapeIndex,
                                              program_.loadAddress + static_cast<int>(item.offset));
        }
        if (label != program_.labels.end() && label->offset == item.offset) {
            NewLine();
            if (map_) map_->AddNamedLine({line_, label->address, 1, true});
            text_ += label->name;
            text_ += ':';
            ++label;
        }
        NewLine();
        if (map_) {
            const ListedKind kind = item.kind == ItemKind::Instruction ? ListedKind::Instruction
                                    : item.kind == ItemKind::Graphics ? ListedKind::Graphics
                                    : item.kind == ItemKind::BasicLine || item.kind == ItemKind::Text ||
                                              item.kind == ItemKind::ScreenText
                                        ? ListedKind::Text
                                        : ListedKind::Data;
            map_->Add({line_, item.offset, item.length, item.target, ImmediateLabel(item), kind});
            // Table bytes, on the data line that shows them.
            for (; slot != program_.tableSlots.end() && slot->offset < item.offset + item.length; ++slot)
                if (slot->offset >= item.offset && item.kind != ItemKind::Instruction) {
                    // Data lines hold a fixed number of bytes; text goes by its pieces, so its first line stands for it.
                    const bool fixed = item.kind == ItemKind::Data || item.kind == ItemKind::BasicLine;
                    map_->AddDataReference(line_ + (fixed ? (slot->offset - item.offset) / kBytesPerDataLine : 0),
                                           slot->address);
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
        if (stopped_) return;
    }
    if (inMoved) {
        NewLine();
        text_ += "}";
    }
}

}  // namespace

bool WriteAnalysedListing(const analysis::AnalysedProgram& program, std::span<const std::uint8_t> body,
                          std::string_view fileName, const ListingOptions& options, const CommentSource& comments,
                          ListingSink& sink, ListingMap* map, const std::function<bool(std::uint64_t)>& proceed,
                          const std::vector<std::string>& notes) {
    if (map) map->Clear();
    Writer writer(program, body, options, comments, sink, map, proceed);
    writer.Header(fileName, notes);
    writer.Items();
    writer.Finish();
    return !writer.Stopped();
}

}  // namespace korpel
