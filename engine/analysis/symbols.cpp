#include "symbols.h"

#include <vector>

#include "c64/rom_names.h"

namespace korpel::analysis {

std::vector<Symbol> UsedSymbols(const CodeMap& map) {
    std::vector<bool> used(0x10000, false);
    for (std::int64_t o = 0; o < map.Size(); ++o) {
        if (map.RoleAt(o) != Role::Opcode) continue;
        const int address = map.OperandAddress(o);
        if (address >= 0 && map.OffsetOf(address) < 0) used[static_cast<std::size_t>(address)] = true;
    }
    std::vector<Symbol> symbols;
    for (int a = 0; a < 0x10000; ++a) {
        if (!used[static_cast<std::size_t>(a)]) continue;
        const c64::MachineSymbol* symbol = c64::FindMachineSymbol(static_cast<std::uint16_t>(a));
        if (symbol == nullptr) continue;
        if (!symbols.empty() && symbols.back().address == symbol->address) continue;
        symbols.push_back({symbol->name, symbol->address, symbol->size});
    }
    return symbols;
}

}  // namespace korpel::analysis
