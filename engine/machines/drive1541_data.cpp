// The 1541 drive's names, for code a computer sends to the drive. Sources:
//   Commodore's 1541 DOS source (cbmsrc DOS_1541_05/iodefsf.src): VIA 1 at
//     $1800 (serial bus: data, clock and ATN acknowledge out, data, clock
//     and ATN in), the activity LED on bit 3 of $1C00;
//   "Commodore 1541 Disk Drive Memory Map" (from The Anatomy of the 1541,
//     ist.uwaterloo.ca 1541map.txt): VIA 2 at $1C00 (stepper, motor, LED,
//     write protect, density, SYNC on port B, the GCR byte on port A, BYTE
//     READY through the peripheral control register) and the job queue at
//     $0000 with its tracks and sectors at $0006. The variable names are
//     ours.

#include "c64/rom_names.h"
#include "machines/chips.h"
#include "machines/machine_data.h"

namespace korpel::machines {

namespace {

constexpr MachineSymbol kVariables[] = {
    {0x0000, 6, "JOB_CODES"},
    {0x0006, 12, "JOB_TRACK_SECTOR"},
};

constexpr RegisterUse kVia1Uses[] = {
    {0x1800, "Port B (serial bus, device number)"},
    {0x1801, "Port A (unused)"},
};
constexpr RegisterUse kVia2Uses[] = {
    {0x1C00, "Port B (stepper/motor/LED/write protect/SYNC)"},
    {0x1C01, "Port A (GCR data)"},
    {0x1C03, "Data direction - port A (read/write)"},
    {0x1C0C, "Peripheral control register (BYTE READY/mode)"},
    {0x1C0F, "Port A (GCR data, no handshake)"},
};

}  // namespace

const MachineData& Drive1541Data() {
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables};
    static const PlacedChip chips[] = {
        {0x1800, "VIA1", "VIA#1", Via6522(), kVia1Uses},
        {0x1C00, "VIA2", "VIA#2", Via6522(), kVia2Uses},
    };
    static const MachineData data{{}, names, chips};
    return data;
}

}  // namespace korpel::machines
