// The C128's names (C128 mode). Sources:
//   Commodore's C128 KERNAL source (cbmsrc KERNAL_C128_06/vectors.src): the
//     jump table, the C64's from CINT to IOBASE and 19 entries of its own
//     from $FF47 (names as the source's labels, upper case);
//   cc65's asminc/cbm_kernal.inc: the direct ROM entries CLRSCR, KBDREAD,
//     NMIEXIT, NEWLINE, PRINT, CURS_SET, CURS_ON, CURS_OFF;
//   the C128 manual's memory map as ACME's library lists it
//     (ACME_Lib/cbm/c128/zeropage.a): the variables and vectors, by the
//     manual's names;
//   ACME's library (ACME_Lib/cbm/c128/mmu.a, vdc.a, vic.a) and cc65's
//     asminc/c128.inc: the MMU at $D500-$D50B and $FF00-$FF04, the VDC's two
//     ports at $D600, the VIC-IIe's two extra registers $D02F and $D030.
// VIC-II, SID and the CIAs are the C64's (engine/c64), but $D500-$D7FF is
// the MMU's and the VDC's, not the SID's mirrors (machines.cpp's line for
// the C128 says so).

#include "c64/rom_names.h"
#include "machines/machine_data.h"

namespace korpel::machines {

namespace {

constexpr MachineSymbol kExtraEntries[] = {
    {0xFF47, 3, "SPIN_SPOUT"}, {0xFF4A, 3, "CLOSE_ALL"}, {0xFF4D, 3, "C64MODE"}, {0xFF50, 3, "DMA_CALL"},
    {0xFF53, 3, "BOOT_CALL"},  {0xFF56, 3, "PHOENIX"},   {0xFF59, 3, "LKUPLA"},  {0xFF5C, 3, "LKUPSA"},
    {0xFF5F, 3, "SWAPPER"},    {0xFF62, 3, "DLCHR"},     {0xFF65, 3, "PFKEY"},   {0xFF68, 3, "SETBNK"},
    {0xFF6B, 3, "GETCFG"},     {0xFF6E, 3, "JSRFAR"},    {0xFF71, 3, "JMPFAR"},  {0xFF74, 3, "INDFET"},
    {0xFF77, 3, "INDSTA"},     {0xFF7A, 3, "INDCMP"},    {0xFF7D, 3, "PRIMM"},
};

constexpr MachineSymbol kRoutines[] = {
    {0xC006, 1, "KBDREAD"}, {0xC142, 1, "CLRSCR"},  {0xC322, 1, "PRINT"},    {0xC363, 1, "NEWLINE"},
    {0xCD57, 1, "CURS_SET"}, {0xCD6F, 1, "CURS_ON"}, {0xCD9F, 1, "CURS_OFF"}, {0xFF33, 1, "NMIEXIT"},
};

constexpr MachineSymbol kVariables[] = {
    {0x0000, 1, "D8502"},  {0x0001, 1, "R8502"},  {0x002D, 2, "TXTTAB"},  {0x002F, 2, "VARTAB"},
    {0x0031, 2, "ARYTAB"}, {0x0033, 2, "STREND"}, {0x0035, 2, "FRETOP"},  {0x003D, 2, "TXTPTR"},
    {0x0090, 1, "STATUS"}, {0x0091, 1, "STKEY"},  {0x009D, 1, "MSGFLG"},  {0x00A0, 3, "TIME"},
    {0x00B7, 1, "FNLEN"},  {0x00B8, 1, "LA"},     {0x00B9, 1, "SA"},      {0x00BA, 1, "FA"},
    {0x00BB, 2, "FNADR"},  {0x00C7, 1, "FNBANK"}, {0x00D0, 1, "NDX"},     {0x00D3, 1, "SHFLAG"},
    {0x00D5, 1, "LSTX"},   {0x00D7, 1, "MODE"},   {0x00D8, 1, "GRAPHM"},  {0x00E0, 2, "PNT"},
    {0x00E2, 2, "USER"},   {0x00EB, 1, "TBLX"},   {0x00EC, 1, "PNTR"},    {0x00F1, 1, "COLOR"},
    {0x00F3, 1, "RVS"},    {0x00F4, 1, "QTSW"},   {0x0200, 162, "BUF"},   {0x02A2, 1, "FETCH"},
    {0x02AF, 1, "STASH"},  {0x0300, 2, "IERROR"}, {0x0304, 2, "ICRNCH"},  {0x0306, 2, "IQPLOP"},
    {0x0308, 2, "IGONE"},  {0x030A, 2, "IEVAL"},  {0x0314, 2, "IIRQ"},    {0x0316, 2, "IBRK"},
    {0x0318, 2, "INMI"},   {0x031A, 2, "IOPEN"},  {0x031C, 2, "ICLOSE"},  {0x031E, 2, "ICHKIN"},
    {0x0320, 2, "ICHKOUT"}, {0x0322, 2, "ICLRCH"}, {0x0324, 2, "IBASIN"},  {0x0326, 2, "IBASOUT"},
    {0x0328, 2, "ISTOP"},  {0x032A, 2, "IGETIN"}, {0x032C, 2, "ICLALL"},  {0x032E, 2, "EXMON"},
    {0x0330, 2, "ILOAD"},  {0x0332, 2, "ISAVE"},  {0x034A, 10, "KEYD"},   {0x0A03, 1, "PALNTS"},
    {0x0A20, 1, "XMAX"},   {0x0A22, 1, "RPTFLG"}, {0x0A2C, 1, "VM1"},     {0x0A2D, 1, "VM2"},
};

// The VIC-IIe's registers beyond the C64's VIC-II.
constexpr ChipRegister kVicExtras[] = {
    {0x2F, "KEYBOARD", "Extra keyboard lines"},
    {0x30, "CLOCK", "Clock rate (1/2 MHz)"},
};

constexpr ChipRegister kMmuIo[] = {
    {0x0, "CR_IO", "Configuration register"},
    {0x1, "PCRA", "Preconfiguration A"},
    {0x2, "PCRB", "Preconfiguration B"},
    {0x3, "PCRC", "Preconfiguration C"},
    {0x4, "PCRD", "Preconfiguration D"},
    {0x5, "MCR", "Mode configuration (CPU/C64 mode/40-80 key)"},
    {0x6, "RCR", "RAM configuration (VIC bank/common RAM)"},
    {0x7, "P0L", "Zero page pointer (page)"},
    {0x8, "P0H", "Zero page pointer (bank)"},
    {0x9, "P1L", "Stack page pointer (page)"},
    {0xA, "P1H", "Stack page pointer (bank)"},
    {0xB, "VR", "Version register"},
};

// Always visible, whatever the configuration.
constexpr ChipRegister kMmuLoad[] = {
    {0x0, "CR", "Configuration register"},
    {0x1, "LCRA", "Load configuration A"},
    {0x2, "LCRB", "Load configuration B"},
    {0x3, "LCRC", "Load configuration C"},
    {0x4, "LCRD", "Load configuration D"},
};

constexpr ChipRegister kVdc[] = {
    {0x0, "ADDRESS", "Register select (read: status)"},
    {0x1, "DATA", "Register data"},
};

}  // namespace

const MachineData& C128Data() {
    static const std::span<const MachineSymbol> entries[] = {kExtraEntries, c64::KernalJumpTable(), kRoutines};
    static const std::span<const MachineSymbol> names[] = {c64::HardwareVectors(), kVariables, c64::IoRegisters()};
    static const PlacedChip chips[] = {
        {0xD000, "VIC", "VIC", kVicExtras},
        {0xD500, "MMU", "MMU", kMmuIo},
        {0xD600, "VDC", "VDC", kVdc},
        {0xFF00, "MMU", "MMU", kMmuLoad},
    };
    static const MachineData data{entries, names, chips};
    return data;
}

}  // namespace korpel::machines
