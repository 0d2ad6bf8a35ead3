// The names of the TED machines, Plus/4 and C16 (the C116 is a C16).
// Sources:
//   cc65's asminc/cbm_kernal.inc: the jump table, the C64's from CINT to
//     IOBASE (cc65 defines every one for the C16 and Plus/4), and the direct
//     ROM entries CLRSCR and KBDREAD;
//   cc65's asminc/plus4.inc (which c16.inc includes): the zero-page and
//     page-2 and -5 variables (named here as the C64's names for the same
//     variables; TXTTAB is the pointer before VARTAB, as in every Commodore
//     BASIC), the IRQ, BRK and NMI vectors and the TED at $FF00;
//   cc65's include/plus4.h: the Plus/4's 6551 ACIA at $FD00;
//   the Plus/4 memory map (zimmers.net plus4.MemoryMap.txt): the 6529s at
//     $FD10 (user port) and $FD30 (keyboard row latch), which the C16 has
//     only for the keyboard.

#include "c64/rom_names.h"
#include "machines/chips.h"
#include "machines/machine_data.h"

namespace korpel::machines {

namespace {

constexpr MachineSymbol kRoutines[] = {
    {0xD88B, 1, "CLRSCR"},
    {0xD8C1, 1, "KBDREAD"},
};

constexpr MachineSymbol kVariables[] = {
    {0x002B, 2, "TXTTAB"}, {0x002D, 2, "VARTAB"}, {0x0037, 2, "MEMSIZ"}, {0x003B, 2, "TXTPTR"},
    {0x00A3, 3, "TIME"},   {0x00AB, 1, "FNLEN"},  {0x00AC, 1, "LA"},     {0x00AD, 1, "SA"},
    {0x00AE, 1, "FA"},     {0x00AF, 2, "FNADR"},  {0x00C2, 1, "RVS"},    {0x00C8, 2, "PNT"},
    {0x00CA, 1, "PNTR"},   {0x00CD, 1, "TBLX"},   {0x00EA, 2, "USER"},   {0x00EF, 1, "NDX"},
    {0x0200, 89, "BUF"},   {0x0314, 2, "CINV"},   {0x0316, 2, "CBINV"},  {0x0318, 2, "NMINV"},
    {0x053B, 1, "COLOR"},  {0x0540, 1, "RPTFLG"},
};

constexpr ChipRegister kKeyboardLatch[] = {
    {0x0, "KEYROW", "Keyboard row latch"},
};
constexpr ChipRegister kUserPort[] = {
    {0x0, "PORT", "User port"},
};

}  // namespace

const MachineData& Plus4Data() {
    static const std::span<const MachineSymbol> entries[] = {c64::KernalJumpTable(), kRoutines};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables};
    static const PlacedChip chips[] = {
        {0xFD00, "ACIA", "ACIA", Acia6551()},
        {0xFD10, "USER", "6529", kUserPort},
        {0xFD30, "KEYBOARD", "6529", kKeyboardLatch},
        {0xFF00, "TED", "TED", Ted()},
    };
    static const MachineData data{entries, names, chips};
    return data;
}

const MachineData& C16Data() {
    static const std::span<const MachineSymbol> entries[] = {c64::KernalJumpTable(), kRoutines};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables};
    static const PlacedChip chips[] = {
        {0xFD30, "KEYBOARD", "6529", kKeyboardLatch},
        {0xFF00, "TED", "TED", Ted()},
    };
    static const MachineData data{entries, names, chips};
    return data;
}

}  // namespace korpel::machines
