#include "machines/machines.h"

#include <string>

#include "text/names.h"

namespace korpel::machines {

namespace {

constexpr MemoryRange R(std::uint16_t first, std::uint16_t last) { return {first, last}; }
constexpr MemoryRange kNone{};

// One line per machine. Where each fact comes from:
//   BASIC starts, screens and colour memory: Commodore's KERNAL sources
//     (cbmsrc KERNAL_VIC_04 init and editor.2: the screen moves to $1000,
//     colour to $9400, once RAM reaches $2000; KERNAL_C128_06,
//     KERNAL_TED_05) and cc65's link configurations (vic20.cfg,
//     vic20-32k.cfg, c128.cfg, plus4.cfg, c16.cfg, pet.cfg), which put
//     their BASIC lines at these addresses;
//   the start-of-BASIC pointer: C64 Programmer's Reference Guide, the C128
//     manual (ACME_Lib/cbm/c128/zeropage.a), cc65's plus4.inc and pet.inc
//     (the pointer before VARTAB);
//   ROMs: the memory maps (VIC-20 KERNAL source's declare, C128 KERNAL
//     source's declare.src, Plus/4 memory map at zimmers.net, André Fachat's
//     PET programming model, the 1541 DOS source). The C128's BASIC ROM at
//     $4000-$BFFF is left out: a program loaded at $1C01 soon reaches past
//     $4000, into RAM it banks in, and text there read as a jump into BASIC
//     would pass for code;
//   the C64's device comments: the VIC-II, SID and CIAs, which the C128
//     carries too, though $D500-$D7FF is its MMU's and VDC's there;
//   I/O registers that tell a machine: the chips of each machine's data
//     file (the VIC at $9000 and VIAs at $9110-$912F; the TED at $FF00; the
//     PET's PIAs, VIA and CRTC at $E810-$E84F and $E880).
constexpr Machine kMachines[] = {
    {MachineId::C64, "c64", "C64", BasicVersion::V2, 43,
     {{{0x0801, 0x0400, 0xD800}}}, 40, 25,
     {R(0xA000, 0xBFFF), R(0xE000, 0xFFFF), kNone}, {0x0314, 0x0316, 0x0318}, 0xD018, {R(0xD000, 0xDFFF), kNone},
     {R(0xD000, 0xDFFF), kNone, kNone}, "VIC-II, SID and CIA registers", true, C64Data},
    {MachineId::Vic20, "vic20", "VIC-20", BasicVersion::V2, 43,
     {{{0x1001, 0x1E00, 0x9600}, {0x0401, 0x1E00, 0x9600}, {0x1201, 0x1000, 0x9400}}}, 22, 23,
     {R(0xC000, 0xFFFF), kNone, kNone}, {0x0314, 0x0316, 0x0318}, 0, {kNone, kNone},
     {R(0x9000, 0x900F), R(0x9110, 0x912F), kNone}, "VIC and VIA registers", false, Vic20Data},
    {MachineId::C128, "c128", "C128", BasicVersion::V70, 45,
     {{{0x1C01, 0x0400, 0xD800}}}, 40, 25,
     {R(0xC000, 0xCFFF), R(0xE000, 0xFFFF), kNone}, {0x0314, 0x0316, 0x0318}, 0xD018,
     {R(0xD000, 0xD4FF), R(0xD800, 0xDFFF)},
     {R(0xD500, 0xD50B), R(0xD600, 0xD601), R(0xFF00, 0xFF04)}, "MMU and VDC registers", false, C128Data},
    {MachineId::Plus4, "plus4", "Plus/4", BasicVersion::V35, 43,
     {{{0x1001, 0x0C00, 0x0800}}}, 40, 25,
     {R(0x8000, 0xFCFF), R(0xFF40, 0xFFFF), kNone}, {0x0314, 0x0316, 0x0318}, 0, {kNone, kNone},
     {R(0xFF00, 0xFF3F), kNone, kNone}, "TED registers", false, Plus4Data},
    {MachineId::C16, "c16", "C16", BasicVersion::V35, 43,
     {{{0x1001, 0x0C00, 0x0800}}}, 40, 25,
     {R(0x8000, 0xFCFF), R(0xFF40, 0xFFFF), kNone}, {0x0314, 0x0316, 0x0318}, 0, {kNone, kNone},
     {R(0xFF00, 0xFF3F), kNone, kNone}, "TED registers", false, C16Data},
    {MachineId::Pet, "pet", "PET", BasicVersion::V4, 40,
     {{{0x0401, 0x8000, -1}}}, 40, 25,
     {R(0xB000, 0xE7FF), R(0xF000, 0xFFFF), kNone}, {0x0090, 0x0092, 0x0094}, 0, {kNone, kNone},
     {R(0xE810, 0xE84F), R(0xE880, 0xE881), kNone}, "PIA, VIA and CRTC registers", false, PetData},
    {MachineId::Drive1541, "1541", "1541 drive", BasicVersion::V2, 0,
     {}, 0, 0,
     {R(0xC000, 0xFFFF), kNone, kNone}, {0, 0, 0}, 0, {kNone, kNone},
     {R(0x1800, 0x180F), R(0x1C00, 0x1C0F), kNone}, "VIA registers", false, Drive1541Data},
};

}  // namespace

const BasicStart& Machine::StartFor(int loadAddress) const {
    for (const BasicStart& start : starts)
        if (start.address != 0 && start.address == loadAddress) return start;
    return starts[0];
}

std::span<const Machine> Machines() { return kMachines; }

const Machine& MachineOf(MachineId id) {
    for (const Machine& m : kMachines)
        if (m.id == id) return m;
    return kMachines[0];
}

const Machine* FindMachine(std::string_view name) {
    const std::string lower = text::Lower(name);
    for (const Machine& m : kMachines)
        if (lower == m.name) return &m;
    return nullptr;
}

std::string MachineNameList() {
    std::string list;
    for (const Machine& m : kMachines) {
        if (!list.empty()) list += ", ";
        list += m.name;
    }
    return list;
}

}  // namespace korpel::machines
