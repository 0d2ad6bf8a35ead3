#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cpu/addressing_mode.h"
#include "cpu/opcode_info.h"
#include "text/hex_text.h"

namespace korpel::source {

// The pieces of an item's text that every writer puts together the same way;
// the writer supplies the directive, the mnemonic's dialect and each value's
// text, and lays out the line around them.

// Appends the mnemonic `assembler` writes for the opcode, in upper case (or
// lower): a documented one as the decoder names it, an undocumented one as
// that assembler spells it. False, having appended nothing, where it has none.
bool PutMnemonic(std::string& out, const cpu::OpcodeInfo& info, std::uint8_t opcode, cpu::Assembler assembler,
                 bool lowerCase = false);

// An opcode's fixed pieces of text as an assembler writes them, made once per
// opcode a writer meets: the mnemonic (PutMnemonic's; the decoder's where the
// assembler has none) and the text before and after the operand's value, each
// in a block of eight that a line put together in place copies whole (only
// `length` characters of it count).
struct TextBlock {
    char text[8] = {};
    std::size_t length = 0;
    // Copies the block to `p` (room for eight); returns the end of the text.
    char* PutAt(char* p) const {
        std::memcpy(p, text, sizeof text);
        return p + length;
    }
};
struct InstructionPieces {
    bool known = false;
    bool assemblerMnemonic = false;  // the mnemonic is the assembler's own
    TextBlock mnemonic, before, after;
};
class InstructionPieceCache {
public:
    explicit InstructionPieceCache(cpu::Assembler assembler, bool lowerCase = false)
        : assembler_(assembler), lowerCase_(lowerCase) {}
    const InstructionPieces& Of(std::uint8_t opcode, const cpu::OpcodeInfo& info) {
        InstructionPieces& pieces = pieces_[opcode];
        if (!pieces.known) Make(pieces, opcode, info);
        return pieces;
    }

private:
    void Make(InstructionPieces& pieces, std::uint8_t opcode, const cpu::OpcodeInfo& info) const;
    cpu::Assembler assembler_;
    bool lowerCase_;  // the mnemonic and the index register in lower case
    InstructionPieces pieces_[256];
};

// Appends the operand of an instruction in `mode`: a blank, then `value` with
// the mode's text around it (cpu/operand_shapes.h), its index register in
// upper case (or lower); nothing for a mode without an operand.
void PutOperand(std::string& out, cpu::AddressingMode mode, std::string_view value, bool lowerCase = false);

// A directive and the blank behind it, kept in a fixed block so that a line
// put together in place copies it in one move.
struct DirectiveBlock {
    explicit DirectiveBlock(std::string_view directive) : length(std::min<std::size_t>(directive.size(), 15) + 1) {
        std::memcpy(text, directive.data(), length - 1);
        text[length - 1] = ' ';
    }
    char text[16] = {};
    std::size_t length;
};

// "!byte $01,$02": the directive, a blank and each byte as "$" and two hex
// digits, split by ",". The first form writes at `p`, which has room for 16
// bytes besides the text, and returns the place behind the text.
inline char* PutByteList(char* p, const DirectiveBlock& directive, const std::uint8_t* bytes, std::size_t count) {
    std::memcpy(p, directive.text, sizeof directive.text);
    p += directive.length;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) *p++ = ',';
        *p++ = '$';
        p = text::PutHex2(p, bytes[i]);
    }
    return p;
}
void PutByteList(std::string& out, std::string_view directive, const std::uint8_t* bytes, std::size_t count);

// "!byte %00111100,%01000010": each byte in binary, which every dialect reads.
void PutBinaryList(std::string& out, std::string_view directive, const std::uint8_t* bytes, std::size_t count);

// "!pet \"HELLO\"": a string directive and its text, which needs no escapes.
void PutString(std::string& out, std::string_view directive, std::string_view text);

}  // namespace korpel::source
