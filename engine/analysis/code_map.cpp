#include "analysis/code_map.h"

#include <algorithm>

#include "cpu/operand_shapes.h"

namespace korpel::analysis {

CodeMap::CodeMap(std::span<const std::uint8_t> body, int loadAddress, bool undocumented)
    : body_(body),
      load_(loadAddress),
      undocumented_(undocumented),
      decode_(&cpu::DecodeOpcode(0, undocumented)),
      role_(body.size(), Role::Unknown),
      force_(body.size(), Force::None),
      read_(body.size(), 0),
      named_(body.size(), 0),
      written_(body.size(), 0),
      storeTargets_(body.size(), 0) {
    for (int op = 0; op < 256; ++op) {
        const cpu::OpcodeInfo& info = decode_[op];
        addressKind_[op] = !info.IsInstruction() || info.length < 2 || info.mode == cpu::Immediate
                               ? cpu::OperandValue::None
                               : cpu::ShapeOf(info.mode).value;
    }
    // Room for the opcodes of a body of code: it grows without copies.
    opcodes_.reserve(body.size() / 2 + 1);
    // The absolute stores (STY, STA, STX: $8C-$8E) and the absolute
    // instructions that read what they name.
    static constexpr std::uint8_t kReads[] = {0xAD, 0xAE, 0xAC, 0xEE, 0xCE, 0x6D, 0xED, 0xCD, 0xEC,
                                              0xCC, 0x2D, 0x0D, 0x4D, 0x0E, 0x4E, 0x2E, 0x6E};
    bool reads[256] = {};
    for (const std::uint8_t r : kReads) reads[r] = true;
    for (std::size_t i = 0; i + 2 < body.size(); ++i) {
        const std::uint8_t op = body[i];
        const bool store = op >= 0x8C && op <= 0x8E;
        if (!store && !reads[op]) continue;
        const std::int64_t target = OffsetOf(body[i + 1] | body[i + 2] << 8);
        if (target >= 0) storeTargets_[static_cast<std::size_t>(target)] |= store ? kStored : kReadToo;
    }
}

std::vector<std::int64_t> CodeMap::StoresTo(int address) const {
    std::vector<std::int64_t> offsets;
    for (const auto& [to, offset] : stores_)
        if (to == address) offsets.push_back(offset);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

int CodeMap::ImmediateAt(std::int64_t offset) const {
    const cpu::OpcodeInfo& info = InfoAt(offset);
    if (!info.IsInstruction() || info.mode != cpu::Immediate || offset + 2 > Size()) return -1;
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
