#include "listing/operand_names.h"

#include "analysis/symbols.h"
#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "source/line_text.h"
#include "text/hex_text.h"

namespace korpel::listing {

using analysis::Reference;

std::string OperandName(const analysis::AnalysedProgram& program, int address, int digits, bool jump) {
    const analysis::ReferenceIndex ref = program.ReferenceIndexFor(address);
    if (ref.kind == Reference::Kind::Number ||
        (jump && ref.kind == Reference::Kind::Symbol && !analysis::IsKernalEntry(address, program.machine.id) &&
         !program.symbols[ref.index].user))
        return text::Hex(static_cast<unsigned>(address), digits == 2 ? 2 : 4);
    std::string out =
        ref.kind == Reference::Kind::Label ? program.labels[ref.index].name : program.symbols[ref.index].name;
    if (ref.plus > 0) {
        out += '+';
        out += std::to_string(ref.plus);
    }
    return out;
}

std::string InstructionText(const analysis::AnalysedProgram& program, const std::uint8_t* bytes, int address) {
    const cpu::OpcodeInfo& info = cpu::DecodeOpcode(bytes[0], true);
    if (!info.IsInstruction()) return {};
    std::string text = info.mnemonic;
    const cpu::OperandShape& shape = cpu::ShapeOf(info.mode);
    const int value = cpu::OperandValueOf(info.mode, bytes + 1, address);
    if (info.mode == cpu::Immediate)
        source::PutOperand(text, info.mode, text::Hex(static_cast<unsigned>(value), 2));
    else if (shape.value != cpu::OperandValue::None)
        source::PutOperand(text, info.mode,
                           OperandName(program, value, shape.digits, info.mode == cpu::Absolute && analysis::JumpsTo(info)));
    return text;
}

}  // namespace korpel::listing
