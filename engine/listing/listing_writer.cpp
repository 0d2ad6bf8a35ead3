#include "listing/listing_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cpu/instruction_set.h"
#include "cpu/operand_shapes.h"
#include "listing/listing_map.h"
#include "text/hex_text.h"

namespace korpel::listing {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Longest item: address column, raw bytes, instruction field, "; ", a
// 72-character comment, "." and the two line feeds after RTS/RTI.
// Fields are written as fixed 16-byte blocks and then trimmed, so an item may
// touch up to 32 bytes beyond its end.
constexpr std::size_t kMaxItemLength = 1 + 6 + 15 + 15 + 2 + c64::kMaxCommentLength + 1 + 2 + 32;
constexpr int kInstructionField = 15;
constexpr int kRawByteField = 15;  // five groups of three
static_assert(cpu::kMaxInstructionText < kInstructionField);

using text::PutHex2;
using text::PutHex4;


constexpr char kBlanks[] = "                ";  // 16

// A field of `width` (at most 16) blanks.
inline char* PutField(char* p, int width) {
    std::memcpy(p, kBlanks, 16);
    return p + width;
}

}  // namespace

ListingWriter::ListingWriter(const ListingOptions& options, const c64::CommentSource& comments, program::ListingSink& sink,
                             const ListingControl& control)
    : options_(options),
      comments_(comments),
      sink_(sink),
      proceed_(control.proceed ? &control.proceed : nullptr),
      map_(control.map),
      buffer_(new char[kBufferSize]) {}

ListingWriter::~ListingWriter() { delete[] buffer_; }

void ListingWriter::Put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == kBufferSize) Flush();
        const std::size_t n = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void ListingWriter::Flush() {
    if (used_ > 0 && !stopped_) {
        sink_.Write({buffer_, used_});
        if (sink_.Failed()) stopped_ = true;
    }
    used_ = 0;
}

bool ListingWriter::Proceed(std::size_t offset) {
    if (!stopped_ && proceed_ && !(*proceed_)(bodyDone_ + offset)) stopped_ = true;
    return !stopped_;
}

void ListingWriter::Finish() { Flush(); }

std::string DisassemblyLine(std::string_view fileName) {
    std::string line = "\n; Disassembly of ";
    for (const char c : fileName) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return line + "\n";
}

std::string NoteLines(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += "; " + note + "\n";
    return text;
}

void ListingWriter::WriteHeader(std::string_view fileName, int loadAddress, const std::vector<std::string>& notes) {
    char origin[5];
    PutHex4(origin, static_cast<unsigned>(loadAddress));
    origin[4] = '\0';
    // "%04X" would print more digits for a larger value; a load address has
    // at most four.
    for (const std::string& note : options_.HeaderNotes) {
        Put(note);
        Put("\n");
    }
    Put(DisassemblyLine(fileName));
    Put(NoteLines(notes));
    Put("\n*=$");
    Put({origin, 4});
    Put("\n\n");
    address_ = static_cast<std::uint32_t>(loadAddress) & 0xFFFFu;
    if (map_) line_ = 5 + static_cast<std::int64_t>(options_.HeaderNotes.size() + notes.size());
    offset_ = 0;
}

std::size_t ListingWriter::WriteItems(std::span<const std::uint8_t> window, bool bodyEnds) {
    // Two copies of the loop, so a listing without a map pays nothing for it.
    return map_ ? WriteItemsOf<true>(window, bodyEnds) : WriteItemsOf<false>(window, bodyEnds);
}

template <bool kRecord>
std::size_t ListingWriter::WriteItemsOf(std::span<const std::uint8_t> window, bool bodyEnds) {
    const std::uint8_t* bytes = window.data();
    const std::size_t length = window.size();
    if (stopped_) return length;
    std::size_t offset = 0;
    while (offset < length) {
        const unsigned opcode = bytes[offset];
        const int index = cpu::FindOpcode(static_cast<int>(opcode));
        const std::size_t operands = index < 0 ? 0 : static_cast<std::size_t>(cpu::OperandLength(index));
        const bool fits = offset + operands < length;
        if (!fits && !bodyEnds) break;  // its operands come with the next window

        if (kBufferSize - used_ < kMaxItemLength) {
            // The only check of the loop: once per block of text.
            Flush();
            if (!Proceed(offset)) return length;
        }
        char* const start = buffer_ + used_;
        char* p = start;
        *p++ = '\n';
        if (options_.ShowAddresses) {
            PutField(p, 6);
            PutHex4(p, address_);
            p += 6;
        }
        if (fits) {
            if (options_.ShowRawBytes) {
                PutField(p, kRawByteField);
                for (std::size_t i = 0; i <= operands; ++i) PutHex2(p + 3 * i, bytes[offset + i]);
                p += kRawByteField;
            }
            if (index >= 0) {
                // Every text is shorter than the field, so it is always padded.
                const cpu::FormattedInstruction text = cpu::FormatInstruction(index, bytes + offset + 1, static_cast<int>(address_));
                std::memcpy(p, text.chars.data(), 16);
                PutField(p + text.width, 16);
                p += kInstructionField;
            } else {
                p = PutField(p, kInstructionField);
            }
            if (operands == 2 && comments_) {
                comment_.Clear();
                comments_(bytes[offset + 1] + 256 * bytes[offset + 2], comment_);
                if (!comment_.Empty()) {
                    *p++ = ';';
                    *p++ = ' ';
                    const std::string_view c = comment_.View();
                    std::memcpy(p, c.data(), c.size());
                    p += c.size();
                    *p++ = '.';
                }
            }
            if (opcode == 0x60 || opcode == 0x40) {
                *p++ = '\n';
                *p++ = '\n';
            }
        } else {
            // Cut off by the end of the body: the opcode alone.
            if (options_.ShowAddresses) p = PutHex2(p, opcode);
        }
        used_ += static_cast<std::size_t>(p - start);

        const std::size_t taken = fits ? operands + 1 : 1;
        if constexpr (kRecord) {
            ListedItem item;
            item.line = ++line_;
            item.offset = offset_;
            item.length = static_cast<std::uint32_t>(taken);
            if (!fits) {
                item.kind = ListedKind::CutOff;
            } else if (index < 0) {
                item.kind = ListedKind::NoOpcode;
            } else {
                item.target = OperandAddress(static_cast<cpu::AddressingMode>(cpu::InstructionTable[index].mode), bytes + offset + 1,
                                             static_cast<int>(address_));
                if (opcode == 0x60 || opcode == 0x40) {
                    map_->AddLineAbove(line_ + 1);
                    map_->AddLineAbove(line_ + 2);
                    line_ += 2;
                }
            }
            map_->Add(item);
            offset_ += static_cast<std::int64_t>(taken);
        }
        offset += taken;
        address_ = (address_ + static_cast<std::uint32_t>(taken)) & 0xFFFFu;
    }
    bodyDone_ += offset;
    return offset;
}

}  // namespace korpel::listing
