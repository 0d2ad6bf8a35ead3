#include "analysis/symbols.h"

#include <algorithm>
#include <bit>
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
    // The addresses used, a bit each: read back in address order, each once.
    std::vector<std::uint64_t> used(0x10000 / 64, 0);
    for (const std::int64_t o : map.Opcodes()) {
        const int address = map.OperandAddress(o);
        if (address < 0 || map.OffsetOf(address) >= 0) continue;
        if (JumpsTo(map.InfoAt(o)) && !IsKernalEntry(address, machine)) continue;
        used[static_cast<std::size_t>(address >> 6)] |= std::uint64_t{1} << (address & 63);
    }
    std::vector<Symbol> symbols;
    auto take = [&](int a) {
        const auto extra = std::find_if(more.begin(), more.end(), [a](const UserText& n) { return n.address == a; });
        if (extra != more.end()) {
            symbols.push_back({extra->text, extra->address, 1});
            return;
        }
        const machines::MachineSymbol* symbol = machines::FindSymbol(machine, static_cast<std::uint16_t>(a));
        if (symbol == nullptr) return;
        if (!symbols.empty() && symbols.back().address == symbol->address) return;
        symbols.push_back({symbol->name, symbol->address, symbol->size});
    };
    for (std::size_t word = 0; word < used.size(); ++word)
        for (std::uint64_t bits = used[word]; bits != 0; bits &= bits - 1)
            take(static_cast<int>(word * 64) + std::countr_zero(bits));
    return symbols;
}

}  // namespace korpel::analysis
