#include "analysis/symbols.h"

#include <algorithm>
#include <vector>

#include "cpu/opcode_info.h"
#include "machines/machine_names.h"

namespace korpel::analysis {

bool JumpsTo(const cpu::OpcodeInfo& info) {
    return info.HasTarget();
}

bool IsKernalEntry(int address, machines::MachineId machine) {
    return machines::IsEntry(machine, address);
}

std::vector<Symbol> UsedSymbols(const CodeMap& map, const std::vector<UserText>& more) {
    const machines::MachineId machine = map.Machine().id;
    std::vector<int> used;
    for (const std::int64_t o : map.Opcodes()) {
        const int address = map.OperandAddress(o);
        if (address < 0 || map.OffsetOf(address) >= 0) continue;
        if (JumpsTo(map.InfoAt(o)) && !IsKernalEntry(address, machine)) continue;
        used.push_back(address);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<Symbol> symbols;
    for (const int a : used) {
        const auto extra = std::find_if(more.begin(), more.end(), [a](const UserText& n) { return n.address == a; });
        if (extra != more.end()) {
            symbols.push_back({extra->text, extra->address, 1});
            continue;
        }
        const machines::MachineSymbol* symbol = machines::FindSymbol(machine, static_cast<std::uint16_t>(a));
        if (symbol == nullptr) continue;
        if (!symbols.empty() && symbols.back().address == symbol->address) continue;
        symbols.push_back({symbol->name, symbol->address, symbol->size});
    }
    return symbols;
}

}  // namespace korpel::analysis
