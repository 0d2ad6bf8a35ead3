#include "analysis/code_map.h"

#include "cpu/operand_shapes.h"

namespace korpel::analysis {

CodeMap::CodeMap(std::span<const std::uint8_t> body, int loadAddress, bool undocumented)
    : body_(body),
      load_(loadAddress),
      undocumented_(undocumented),
      decode_(&DecodeOpcode(0, undocumented)),
      role_(body.size(), Role::Unknown),
      force_(body.size(), Force::None),
      read_(body.size(), 0),
      named_(body.size(), 0),
      written_(body.size(), 0) {}

int CodeMap::OperandAddress(std::int64_t offset) const {
    const OpcodeInfo& info = InfoAt(offset);
    if (!info.IsInstruction() || offset + info.length > Size()) return -1;
    if (info.length < 2) return -1;  // implied or accumulator: no operand bytes to read
    const std::uint8_t operands[2] = {Byte(offset + 1), info.length > 2 ? Byte(offset + 2) : std::uint8_t{0}};
    return korpel::OperandAddress(info.mode, operands, AddressOf(offset));
}

int CodeMap::ImmediateAt(std::int64_t offset) const {
    const OpcodeInfo& info = InfoAt(offset);
    if (!info.IsInstruction() || info.mode != Immediate || offset + 2 > Size()) return -1;
    return Byte(offset + 1);
}

void CodeMap::Note(std::int64_t offset, std::string text) {
    std::string& note = notes_[offset];
    if (note.find(text) != std::string::npos) return;
    if (!note.empty()) note += "; ";
    note += text;
}

std::int64_t InstructionStart(const CodeMap& map, std::int64_t offset) {
    for (std::int64_t o = offset; o >= 0 && o > offset - 3; --o) {
        if (map.RoleAt(o) == Role::Opcode) return o + map.InfoAt(o).length > offset ? o : -1;
        if (map.RoleAt(o) != Role::Operand) return -1;
    }
    return -1;
}

}  // namespace korpel::analysis
