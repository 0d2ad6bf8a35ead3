#include "emulation/installed_interrupt.h"

#include <memory>

#include "emulation/c64_machine.h"
#include "emulation/rom_routines.h"

namespace korpel::emulation {

std::uint8_t PsidInitPort(std::uint16_t init) {
    if (init < 0xA000) return 0x37;
    if (init < 0xD000) return 0x36;
    if (init < 0xE000) return 0x35;
    return 0x34;
}

std::optional<std::uint16_t> InstalledInterrupt(const InitCall& call) {
    if (call.data.empty()) return std::nullopt;
    auto machine = std::make_unique<C64Machine>();
    machine->Load(call.loadAddress, call.data);
    machine->Write(0x0001, call.port);
    machine->Cpu().regs.a = call.song;
    MachineSetup setup;
    setup.cycleBudget = call.cycles;
    setup.wallTime = std::chrono::milliseconds(2'000);
    // The return to the caller, wherever the banking leaves it: an init
    // that banks the KERNAL out returns into RAM there.
    setup.stopAt = kSysReturn;
    const StopInfo stop = machine->Run(call.init, setup);
    switch (stop.kind) {
        case StopKind::Returned:
        case StopKind::StopAddress:
        case StopKind::SelfJump:
        case StopKind::Cycles:
        case StopKind::WallTime: break;
        default: return std::nullopt;
    }
    const auto ram = machine->Ram();
    const std::uint16_t vector = machine->RomVisible(0xFFFE) ? 0x0314 : 0xFFFE;
    const std::uint16_t target = static_cast<std::uint16_t>(ram[vector] | ram[vector + 1] << 8);
    const std::uint32_t end = static_cast<std::uint32_t>(call.loadAddress) + static_cast<std::uint32_t>(call.data.size());
    if (target < call.loadAddress || target >= end) return std::nullopt;
    return target;
}

}  // namespace korpel::emulation
