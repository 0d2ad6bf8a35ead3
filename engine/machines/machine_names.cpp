#include "machines/machine_names.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


namespace korpel::machines {

namespace {

// A register of a placed chip, as the lookups need it.
struct NamedRegister {
    std::uint16_t address;
    std::string name;     // "VIA2_PRA"
    std::string comment;  // "VIA#2 Port A (GCR data)"
};

// One machine's names, merged from its data file once.
class MachineIndex {
public:
    explicit MachineIndex(const MachineData& data) {
        for (const PlacedChip& chip : data.chips) {
            for (const ChipRegister& r : chip.registers) {
                const auto address = static_cast<std::uint16_t>(chip.base + r.offset);
                std::string what = r.what;
                for (const RegisterUse& use : chip.uses)
                    if (use.address == address) what = use.what;
                registers_.push_back({address, std::string(chip.prefix) + "_" + r.name,
                                      std::string(chip.label) + " " + what});
            }
        }
        std::sort(registers_.begin(), registers_.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
        for (const NamedRegister& r : registers_) registerSymbols_.push_back({r.address, 1, r.name.c_str()});
        auto add = [this](std::span<const MachineSymbol> table, bool entry) {
            for (const MachineSymbol& s : table) {
                all_.push_back(&s);
                if (entry) entries_.push_back(s.address);
            }
        };
        for (const auto table : data.entries) add(table, true);
        for (const auto table : data.names) add(table, false);
        add(registerSymbols_, false);
        std::stable_sort(all_.begin(), all_.end(), [](auto a, auto b) { return a->address < b->address; });
        std::sort(entries_.begin(), entries_.end());
    }

    const MachineSymbol* Find(std::uint16_t address) const {
        // The last symbol starting at or before the address; a machine's
        // tables never overlap.
        auto after = std::upper_bound(all_.begin(), all_.end(), address,
                                      [](std::uint16_t a, const MachineSymbol* s) { return a < s->address; });
        if (after == all_.begin()) return nullptr;
        const MachineSymbol* s = *(after - 1);
        return address < s->address + s->size ? s : nullptr;
    }

    bool IsEntry(int address) const { return std::binary_search(entries_.begin(), entries_.end(), address); }

    const MachineSymbol* Named(std::string_view name) const {
        auto same = [&](const MachineSymbol* s) {
            const std::string_view own = s->name;
            return own.size() == name.size() && std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
                       return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                   });
        };
        auto it = std::find_if(all_.begin(), all_.end(), same);
        return it != all_.end() ? *it : nullptr;
    }

    const char* Comment(int address) const {
        auto at = std::lower_bound(registers_.begin(), registers_.end(), address,
                                   [](const NamedRegister& r, int a) { return r.address < a; });
        return at != registers_.end() && at->address == address ? at->comment.c_str() : nullptr;
    }

private:
    std::vector<NamedRegister> registers_;
    std::vector<MachineSymbol> registerSymbols_;  // names point into registers_
    std::vector<const MachineSymbol*> all_;
    std::vector<int> entries_;
};

// Each machine's index is made the first time it is asked for: a program
// for one machine pays for no other's.
const MachineIndex& IndexOf(MachineId machine) {
    static std::array<std::once_flag, 7> once;
    static std::array<std::unique_ptr<MachineIndex>, 7> built;
    const auto at = static_cast<std::size_t>(machine);
    std::call_once(once[at], [machine, at] {
        for (const Machine& m : Machines())
            if (m.id == machine) built[at] = std::make_unique<MachineIndex>(m.data());
    });
    return *built[at];
}

}  // namespace

const MachineSymbol* FindSymbol(MachineId machine, std::uint16_t address) { return IndexOf(machine).Find(address); }

const MachineSymbol* FindSymbolNamed(MachineId machine, std::string_view name) { return IndexOf(machine).Named(name); }

bool IsEntry(MachineId machine, int address) { return IndexOf(machine).IsEntry(address); }

const char* RegisterComment(MachineId machine, int address) { return IndexOf(machine).Comment(address); }

}  // namespace korpel::machines
