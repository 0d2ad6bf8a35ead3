// The PET's and CBM's names (BASIC 2 and 4). Sources:
//   Commodore's BASIC 4 KERNAL source (cbmsrc KERNAL_PET_4.0_REC/ob7src):
//     the jump table, BASIC 4's disk entries from $FF93 and the entries from
//     $FFC0 the BASIC 2 KERNAL has too (named as the C64 names the same
//     entries: CKOUT is CHKOUT, BASIN CHRIN, BSOUT CHROUT; VER is VERIFY);
//   cc65's asminc/pet.inc: the zero-page and page-2 variables (named as the
//     C64 names the same variables; TXTTAB is the pointer before VARTAB) and
//     the IRQ, BRK and NMI vectors in zero page;
//   cc65's include/pet.h and "PET/CBM Interfaces" (zimmers.net): the PIAs
//     at $E810 and $E820, the VIA at $E840, the CRTC at $E880, and what
//     their ports carry.

#include "c64/rom_names.h"
#include "machines/chips.h"
#include "machines/machine_data.h"

namespace korpel::machines {

namespace {

constexpr MachineSymbol kKernal[] = {
    {0xFF93, 3, "CONCAT"}, {0xFF96, 3, "DOPEN"},   {0xFF99, 3, "DCLOSE"},  {0xFF9C, 3, "RECORD"},
    {0xFF9F, 3, "FORMAT"}, {0xFFA2, 3, "COLLECT"}, {0xFFA5, 3, "BACKUP"},  {0xFFA8, 3, "COPY"},
    {0xFFAB, 3, "APPEND"}, {0xFFAE, 3, "DSAVE"},   {0xFFB1, 3, "DLOAD"},   {0xFFB4, 3, "CATALOG"},
    {0xFFB7, 3, "RENAME"}, {0xFFBA, 3, "SCRATCH"}, {0xFFBD, 3, "GETDS"},   {0xFFC0, 3, "OPEN"},
    {0xFFC3, 3, "CLOSE"},  {0xFFC6, 3, "CHKIN"},   {0xFFC9, 3, "CHKOUT"},  {0xFFCC, 3, "CLRCHN"},
    {0xFFCF, 3, "CHRIN"},  {0xFFD2, 3, "CHROUT"},  {0xFFD5, 3, "LOAD"},    {0xFFD8, 3, "SAVE"},
    {0xFFDB, 3, "VERIFY"}, {0xFFDE, 3, "SYS"},     {0xFFE1, 3, "STOP"},    {0xFFE4, 3, "GETIN"},
    {0xFFE7, 3, "CLALL"},  {0xFFEA, 3, "UDTIM"},
};

constexpr MachineSymbol kVariables[] = {
    {0x0028, 2, "TXTTAB"}, {0x002A, 2, "VARTAB"}, {0x0034, 2, "MEMSIZ"}, {0x0077, 2, "TXTPTR"},
    {0x008D, 3, "TIME"},   {0x0090, 2, "CINV"},   {0x0092, 2, "CBINV"},  {0x0094, 2, "NMINV"},
    {0x009E, 1, "NDX"},    {0x009F, 1, "RVS"},    {0x00A7, 1, "BLNSW"},  {0x00A8, 1, "BLNCT"},
    {0x00A9, 1, "GDBLN"},  {0x00AA, 1, "BLNON"},  {0x00C4, 2, "PNT"},    {0x00C6, 1, "PNTR"},
    {0x00D1, 1, "FNLEN"},  {0x00D2, 1, "LA"},     {0x00D3, 1, "SA"},     {0x00D4, 1, "FA"},
    {0x00D5, 1, "LNMX"},   {0x00D8, 1, "TBLX"},   {0x00DA, 2, "FNADR"},  {0x0200, 81, "BUF"},
    {0x026F, 10, "KEYD"},
};

constexpr RegisterUse kPia1Uses[] = {
    {0xE810, "Port A (keyboard row select, cassette switches)"},
    {0xE811, "Control register A (EOI out)"},
    {0xE812, "Port B (keyboard row in)"},
    {0xE813, "Control register B (cassette motor, retrace)"},
};
constexpr RegisterUse kPia2Uses[] = {
    {0xE820, "Port A (IEEE data in)"},
    {0xE821, "Control register A (NDAC out, ATN in)"},
    {0xE822, "Port B (IEEE data out)"},
    {0xE823, "Control register B (DAV out, SRQ in)"},
};
constexpr RegisterUse kViaUses[] = {
    {0xE840, "Port B (IEEE handshake, cassette, retrace)"},
    {0xE841, "Port A (user port)"},
    {0xE84C, "Peripheral control register (character set)"},
    {0xE84F, "Port A (user port, no handshake)"},
};

}  // namespace

const MachineData& PetData() {
    static const std::span<const MachineSymbol> entries[] = {kKernal};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables};
    static const PlacedChip chips[] = {
        {0xE810, "PIA1", "PIA#1", Pia6520(), kPia1Uses},
        {0xE820, "PIA2", "PIA#2", Pia6520(), kPia2Uses},
        {0xE840, "VIA", "VIA", Via6522(), kViaUses},
        {0xE880, "CRTC", "CRTC", Crtc6545()},
    };
    static const MachineData data{entries, names, chips};
    return data;
}

}  // namespace korpel::machines
