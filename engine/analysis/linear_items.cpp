#include "analysis/linear_items.h"

#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"

namespace korpel::analysis {

std::vector<Item> LinearItems(std::span<const std::uint8_t> body, int loadAddress, bool undocumented) {
    std::vector<Item> items;
    const std::int64_t size = static_cast<std::int64_t>(body.size());
    std::int64_t o = 0;
    while (o < size) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(body[static_cast<std::size_t>(o)], undocumented);
        if (!info.IsInstruction() || o + info.length > size) {
            items.push_back({o, 1, ItemKind::Data, -1, {}});
            ++o;
            continue;
        }
        const int target =
            cpu::OperandAddress(info.mode, body.data() + o + 1, loadAddress + static_cast<int>(o));
        items.push_back({o, static_cast<std::uint32_t>(info.length), ItemKind::Instruction, target, {}});
        o += info.length;
    }
    return items;
}

}  // namespace korpel::analysis
