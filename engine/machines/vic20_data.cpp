// The VIC-20's names. Sources:
//   cc65's asminc/cbm_kernal.inc (Debian package cc65): the jump table from
//     RESTOR on, the same entries as the C64's (the VIC-20 has none for
//     CINT, IOINIT and RAMTAS; cc65 calls them at $E518, $FDF9, $FD8D), and
//     the direct ROM entries CLRSCR, KBDREAD, UPDCRAMPTR;
//   cc65's asminc/vic20.inc: the zero-page and page-2 variables (named here
//     as the C64's names for the same variables), the IRQ, BRK and NMI
//     vectors, the VIC at $9000 and the VIAs at $9110 and $9120;
//   the 6560/6561 register descriptions (oxyron.de "VIC-I registers",
//     "6561b.txt") for what each VIC register holds;
//   Commodore's VIC-20 KERNAL source (cbmsrc KERNAL_VIC_04/init, IOINIT)
//     for what the VIAs' ports are wired to.

#include "c64/rom_names.h"
#include "machines/chips.h"
#include "machines/machine_data.h"

namespace korpel::machines {

namespace {

constexpr MachineSymbol kRoutines[] = {
    {0xE518, 1, "CINT"},   {0xE55F, 1, "CLRSCR"}, {0xE5CF, 1, "KBDREAD"},
    {0xEAB2, 1, "UPDCRAMPTR"}, {0xFD8D, 1, "RAMTAS"}, {0xFDF9, 1, "IOINIT"},
};

constexpr MachineSymbol kVariables[] = {
    {0x002D, 2, "VARTAB"}, {0x0037, 2, "MEMSIZ"}, {0x007A, 2, "TXTPTR"}, {0x00A0, 3, "TIME"},
    {0x00B7, 1, "FNLEN"},  {0x00B9, 1, "SA"},     {0x00BA, 1, "FA"},     {0x00BB, 2, "FNADR"},
    {0x00C6, 1, "NDX"},    {0x00C7, 1, "RVS"},    {0x00CC, 1, "BLNSW"},  {0x00CD, 1, "BLNCT"},
    {0x00CE, 1, "GDBLN"},  {0x00CF, 1, "BLNON"},  {0x00D1, 2, "PNT"},    {0x00D3, 1, "PNTR"},
    {0x00D6, 1, "TBLX"},   {0x00F3, 2, "USER"},   {0x0200, 89, "BUF"},   {0x0286, 1, "COLOR"},
    {0x0287, 1, "GDCOL"},  {0x028A, 1, "RPTFLG"}, {0x0314, 2, "CINV"},   {0x0316, 2, "CBINV"},
    {0x0318, 2, "NMINV"},
};

// The VIC (6560 NTSC, 6561 PAL).
constexpr ChipRegister kVic[] = {
    {0x0, "ORIGIN_X", "Screen x origin (interlace)"},
    {0x1, "ORIGIN_Y", "Screen y origin"},
    {0x2, "COLUMNS", "Columns (screen/colour address bit 9)"},
    {0x3, "ROWS", "Rows/character height (raster LSb)"},
    {0x4, "RASTER", "Raster line (upper 8 bits)"},
    {0x5, "MEMORY", "Screen/charset pointers"},
    {0x6, "LPEN_X", "Light pen x position"},
    {0x7, "LPEN_Y", "Light pen y position"},
    {0x8, "PADDLE_X", "Paddle x"},
    {0x9, "PADDLE_Y", "Paddle y"},
    {0xA, "VOICE1", "Voice 1 - on/frequency"},
    {0xB, "VOICE2", "Voice 2 - on/frequency"},
    {0xC, "VOICE3", "Voice 3 - on/frequency"},
    {0xD, "NOISE", "Noise - on/frequency"},
    {0xE, "VOLUME", "Auxiliary colour/volume"},
    {0xF, "COLOR", "Screen/border colour, reverse mode"},
};

// VIA 1 raises the NMI (its CA1 is the RESTORE key); VIA 2 the IRQ, its
// ports scanning the keyboard.
constexpr RegisterUse kVia1Uses[] = {
    {0x9111, "Port A (serial, joystick, cassette switch)"},
    {0x911F, "Port A (serial, joystick, no handshake)"},
};
constexpr RegisterUse kVia2Uses[] = {
    {0x9120, "Port B (keyboard columns)"},
    {0x9121, "Port A (keyboard rows)"},
    {0x912F, "Port A (keyboard rows, no handshake)"},
};

}  // namespace

const MachineData& Vic20Data() {
    static const std::span<const MachineSymbol> entries[] = {c64::KernalJumpTable().subspan(3), kRoutines};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables};
    static const PlacedChip chips[] = {
        {0x9000, "VIC", "VIC", kVic},
        {0x9110, "VIA1", "VIA#1", Via6522(), kVia1Uses},
        {0x9120, "VIA2", "VIA#2", Via6522(), kVia2Uses},
    };
    static const MachineData data{entries, names, chips};
    return data;
}

}  // namespace korpel::machines
