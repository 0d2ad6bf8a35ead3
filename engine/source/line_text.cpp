#include "source/line_text.h"

#include <cctype>

#include "cpu/operand_shapes.h"

namespace korpel::source {

bool PutMnemonic(std::string& out, const cpu::OpcodeInfo& info, std::uint8_t opcode, cpu::Assembler assembler,
                 bool lowerCase) {
    if (!info.IsInstruction()) return false;
    const char* mnemonic = info.documented ? info.mnemonic : cpu::UndocumentedMnemonic(opcode, assembler);
    if (mnemonic == nullptr) return false;
    for (const char* c = mnemonic; *c; ++c) {
        const int letter = static_cast<unsigned char>(*c);
        out += static_cast<char>(lowerCase ? std::tolower(letter) : std::toupper(letter));
    }
    return true;
}

void InstructionPieceCache::Make(InstructionPieces& pieces, std::uint8_t opcode, const cpu::OpcodeInfo& info) const {
    auto fill = [](TextBlock& block, std::string_view from) {
        block.length = std::min(from.size(), sizeof block.text);
        if (block.length > 0) std::memcpy(block.text, from.data(), block.length);
    };
    std::string mnemonic;
    pieces.assemblerMnemonic = PutMnemonic(mnemonic, info, opcode, assembler_, lowerCase_);
    if (!pieces.assemblerMnemonic && info.mnemonic) mnemonic = info.mnemonic;
    fill(pieces.mnemonic, mnemonic);
    fill(pieces.before, cpu::ShapeOf(info.mode).before);
    std::string after(cpu::ShapeOf(info.mode).after);
    // The shapes hold no letter but the index register's.
    if (lowerCase_)
        for (char& c : after) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fill(pieces.after, after);
    pieces.known = true;
}

void PutOperand(std::string& out, cpu::AddressingMode mode, std::string_view value, bool lowerCase) {
    const cpu::OperandShape& shape = cpu::ShapeOf(mode);
    if (shape.value == cpu::OperandValue::None) return;
    out += ' ';
    out += shape.before;
    out += value;
    if (!lowerCase) {
        out += shape.after;
        return;
    }
    // The shapes hold no letter but the index register's.
    for (char c : shape.after) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void PutByteList(std::string& out, std::string_view directive, const std::uint8_t* bytes, std::size_t count) {
    out += directive;
    out += ' ';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += '$';
        text::AppendHex(out, bytes[i], 2);
    }
}

void PutBinaryList(std::string& out, std::string_view directive, const std::uint8_t* bytes, std::size_t count) {
    out += directive;
    out += ' ';
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += '%';
        for (int bit = 7; bit >= 0; --bit) out += (bytes[i] >> bit) & 1 ? '1' : '0';
    }
}

void PutString(std::string& out, std::string_view directive, std::string_view text) {
    out += directive;
    out += " \"";
    out += text;
    out += '"';
}

}  // namespace korpel::source
