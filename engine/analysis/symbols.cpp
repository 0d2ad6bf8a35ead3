#include "analysis/symbols.h"

#include <algorithm>
#include <vector>

#include "c64/rom_names.h"
#include "cpu/opcode_info.h"

namespace korpel::analysis {

bool JumpsTo(const OpcodeInfo& info) {
    return info.HasTarget();
}

bool IsKernalEntry(int address) {
    for (const c64::MachineSymbol& entry : c64::KernalJumpTable())
        if (entry.address == address) return true;
    for (const c64::MachineSymbol& entry : c64::RomRoutines())
        if (entry.address == address) return true;
    return false;
}

std::vector<Symbol> UsedSymbols(const CodeMap& map, const std::vector<UserText>& more) {
    std::vector<int> used;
    for (const std::int64_t o : map.Opcodes()) {
        const int address = map.OperandAddress(o);
        if (address < 0 || map.OffsetOf(address) >= 0) continue;
        if (JumpsTo(map.InfoAt(o)) && !IsKernalEntry(address)) continue;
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
        const c64::MachineSymbol* symbol = c64::FindMachineSymbol(static_cast<std::uint16_t>(a));
        if (symbol == nullptr) continue;
        if (!symbols.empty() && symbols.back().address == symbol->address) continue;
        symbols.push_back({symbol->name, symbol->address, symbol->size});
    }
    return symbols;
}

}  // namespace korpel::analysis
