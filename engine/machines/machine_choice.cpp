#include "machines/machine_choice.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "cpu/opcode_info.h"
#include "machines/machine_names.h"
#include "text/hex_text.h"

namespace korpel::machines {

namespace {

std::string Hex4(int value) { return text::Hex(static_cast<unsigned>(value), 4); }

// What the body says for one machine among those that share its start.
struct Evidence {
    int io = 0;     // loads and stores reaching the machine's telling registers
    int names = 0;  // operands reaching a name of its that another lacks (a
                    // variable of its KERNAL, a routine of its ROM)
};

// The instructions of the body read front to back from `start` (the SYS
// target), as the plain listing decodes them: the code is not traced yet,
// but compiled and hand-written code keeps in step this way, where looking
// at every offset would read operands as opcodes.
std::vector<std::size_t> LinearInstructions(std::span<const std::uint8_t> body, std::size_t start) {
    std::vector<std::size_t> found;
    for (std::size_t i = start; i < body.size();) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(body[i], false);
        if (!info.IsInstruction() || i + static_cast<std::size_t>(info.length) > body.size()) {
            ++i;
            continue;
        }
        found.push_back(i);
        i += static_cast<std::size_t>(info.length);
    }
    return found;
}

Evidence EvidenceFor(const Machine& machine, std::span<const Machine* const> others,
                     std::span<const std::uint8_t> body, const std::vector<std::size_t>& instructions) {
    Evidence evidence;
    for (const std::size_t i : instructions) {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(body[i], false);
        if (info.length < 2 || info.mode == cpu::Immediate || info.mode == cpu::Relative) continue;
        const int address = info.length == 3 ? body[i + 1] | body[i + 2] << 8 : body[i + 1];
        if (info.length == 3 && info.flow == cpu::Flow::Next)
            for (const MemoryRange& range : machine.ioSignature)
                if (range.Holds(address)) ++evidence.io;
        const MachineSymbol* own = FindSymbol(machine.id, static_cast<std::uint16_t>(address));
        if (own == nullptr) continue;
        bool lacked = false;
        for (const Machine* other : others) {
            const MachineSymbol* theirs = FindSymbol(other->id, static_cast<std::uint16_t>(address));
            lacked = lacked || theirs == nullptr || std::string_view(theirs->name) != own->name;
        }
        if (lacked) ++evidence.names;
    }
    return evidence;
}

}  // namespace

std::string MachineChoice::Note() const {
    if (why.empty()) return {};
    return "machine: " + std::string(Get().title) + " (" + why + ")";
}

std::string NotModelled(MachineId machine) {
    const Machine& m = MachineOf(machine);
    if (m.modelled) return {};
    return "the " + std::string(m.title) + " is not modelled (the emulation is a C64); " +
           (machine == MachineId::Drive1541 ? "drive code is analysed without running it"
                                            : "list it without running it");
}

c64::BasicDialect DialectFor(const Machine& machine, int loadAddress) {
    c64::BasicDialect dialect;
    dialect.start = machine.StartFor(loadAddress).address;
    dialect.version = machine.basic;
    dialect.txttab = machine.txttab;
    return dialect;
}

MachineChoice ChooseMachine(std::optional<MachineId> chosen, int loadAddress, std::span<const std::uint8_t> body) {
    if (chosen) return {*chosen, "chosen"};
    // Only the part in the 16-bit address space is the program's.
    body = body.first(std::min<std::size_t>(body.size(), static_cast<std::size_t>(std::max(0, 0x10000 - loadAddress))));
    std::vector<const Machine*> candidates;
    std::size_t code = 0;  // where the first SYS leads, else past the BASIC part
    bool tokenised = false;
    for (const Machine& m : Machines()) {
        if (m.id == MachineId::C64 || !m.HasBasic() || m.StartFor(loadAddress).address != loadAddress) continue;
        const c64::BasicProgram basic =
            c64::ParseBasicProgram(body, static_cast<std::uint16_t>(loadAddress), DialectFor(m, loadAddress));
        if (basic.lines.empty()) continue;
        // Lines that read as one machine's BASIC and not another's tell.
        if (!candidates.empty() && basic.tokenised != tokenised) {
            if (!basic.tokenised) continue;
            candidates.clear();
        }
        tokenised = basic.tokenised;
        if (candidates.empty()) {
            code = static_cast<std::size_t>(basic.length);
            if (basic.sys && *basic.sys >= loadAddress && *basic.sys - loadAddress < static_cast<int>(body.size()))
                code = static_cast<std::size_t>(*basic.sys - loadAddress);
        }
        candidates.push_back(&m);
    }
    if (candidates.empty()) return {};
    const std::vector<std::size_t> instructions =
        candidates.size() > 1 ? LinearInstructions(body, code) : std::vector<std::size_t>{};
    // The registers first, then the names; on a tie the machine that
    // usually starts there, then the table's order.
    const Machine* best = nullptr;
    Evidence bestEvidence{-1, -1};
    bool bestUsual = false;
    for (const Machine* m : candidates) {
        std::vector<const Machine*> others;
        for (const Machine* o : candidates)
            if (o != m) others.push_back(o);
        const Evidence evidence = candidates.size() > 1 ? EvidenceFor(*m, others, body, instructions) : Evidence{};
        const bool usual = m->starts[0].address == loadAddress;
        const auto rank = [](const Evidence& e, bool u) { return std::tuple(e.io, e.names, u); };
        if (rank(evidence, usual) > rank(bestEvidence, bestUsual)) {
            best = m;
            bestEvidence = evidence;
            bestUsual = usual;
        }
    }
    std::string why = "a BASIC line at " + Hex4(loadAddress);
    if (bestEvidence.io > 0)
        why += " and " + std::string(best->ioChips);
    else if (bestEvidence.names > 0)
        why += " and its KERNAL's variables";
    return {best->id, why};
}

}  // namespace korpel::machines
