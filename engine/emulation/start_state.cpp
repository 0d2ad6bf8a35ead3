#include "emulation/start_state.h"

#include <algorithm>
#include <cstring>

namespace korpel::emulation {

void ResumeFrom(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
                const program::StartState& state, std::optional<std::uint16_t> entry, const RunInputs* inputs) {
    machine.Reset();
    if (inputs) GiveInputs(machine, *inputs);
    const std::size_t n = std::min<std::size_t>(body.size(), 0x10000u - loadAddress);
    if (n > 0) std::memcpy(machine.RamData() + loadAddress, body.data(), n);
    // The port's own registers; writing them banks the memory as they say.
    machine.Write(0x0000, state.portDirection);
    machine.Write(0x0001, state.portData);
    CpuRegisters& r = machine.Cpu().regs;
    r.a = state.a;
    r.x = state.x;
    r.y = state.y;
    r.s = state.sp;
    r.p = static_cast<std::uint8_t>((state.p & ~kBreak) | kUnused);  // B exists only as pushed
    r.pc = entry.value_or(state.pc);
}

}  // namespace korpel::emulation
