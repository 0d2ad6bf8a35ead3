#include "c64/rom_names.h"

#include <algorithm>
#include <vector>

namespace korpel::c64 {

namespace {

// The KERNAL's jump table, three bytes (a JMP) each. Names as the Commodore
// 64 Programmer's Reference Guide's KERNAL chapter writes them; Commodore's
// own KERNAL source calls some of them otherwise (BSOUT for CHROUT, BASIN for
// CHRIN, CKOUT, CLRCH, LISTN, READSS, SECND, SCRORG, PCINT, LOADSP, SAVESP):
// the manual's names are the ones C64 programmers read.
constexpr MachineSymbol kKernalJumpTable[] = {
    {0xFF81, 3, "CINT"},   {0xFF84, 3, "IOINIT"}, {0xFF87, 3, "RAMTAS"}, {0xFF8A, 3, "RESTOR"},
    {0xFF8D, 3, "VECTOR"}, {0xFF90, 3, "SETMSG"}, {0xFF93, 3, "SECOND"}, {0xFF96, 3, "TKSA"},
    {0xFF99, 3, "MEMTOP"}, {0xFF9C, 3, "MEMBOT"}, {0xFF9F, 3, "SCNKEY"}, {0xFFA2, 3, "SETTMO"},
    {0xFFA5, 3, "ACPTR"},  {0xFFA8, 3, "CIOUT"},  {0xFFAB, 3, "UNTLK"},  {0xFFAE, 3, "UNLSN"},
    {0xFFB1, 3, "LISTEN"}, {0xFFB4, 3, "TALK"},   {0xFFB7, 3, "READST"}, {0xFFBA, 3, "SETLFS"},
    {0xFFBD, 3, "SETNAM"}, {0xFFC0, 3, "OPEN"},   {0xFFC3, 3, "CLOSE"},  {0xFFC6, 3, "CHKIN"},
    {0xFFC9, 3, "CHKOUT"}, {0xFFCC, 3, "CLRCHN"}, {0xFFCF, 3, "CHRIN"},  {0xFFD2, 3, "CHROUT"},
    {0xFFD5, 3, "LOAD"},   {0xFFD8, 3, "SAVE"},   {0xFFDB, 3, "SETTIM"}, {0xFFDE, 3, "RDTIM"},
    {0xFFE1, 3, "STOP"},   {0xFFE4, 3, "GETIN"},  {0xFFE7, 3, "CLALL"},  {0xFFEA, 3, "UDTIM"},
    {0xFFED, 3, "SCREEN"}, {0xFFF0, 3, "PLOT"},   {0xFFF3, 3, "IOBASE"},
};

// Routines inside the BASIC and KERNAL ROMs that programs call or jump to
// directly rather than through the jump table. Names as Commodore's own
// KERNAL source (901227-03, published with the ROM listings) labels them
// (KEY, KPREND, CLSR), as Sheldon Leemon's "Mapping the Commodore 64"
// (Compute!, 1984) names the BASIC entries (READY, STROUT, LINPRT) and the
// cursor home (HOME); the two register-restoring exits carry no label in
// either, and those names are ours.
constexpr MachineSymbol kRomRoutines[] = {
    {0xA474, 1, "READY"},  {0xAB1E, 1, "STROUT"},     {0xBDCD, 1, "LINPRT"}, {0xE544, 1, "CLSR"},
    {0xE566, 1, "HOME"},   {0xEA31, 1, "KEY"},        {0xEA7E, 1, "KPREND"}, {0xEA81, 1, "IRQ_RETURN"},
    {0xFEBC, 1, "NMI_RETURN"},
};

// The 6510's own vectors at the top of the KERNAL ROM. The manuals describe
// them without a symbol; these names are ours.
constexpr MachineSymbol kHardwareVectors[] = {
    {0xFFFA, 2, "NMI_VECTOR"},
    {0xFFFC, 2, "RESET_VECTOR"},
    {0xFFFE, 2, "IRQ_VECTOR"},  // also BRK
};

// The KERNAL's RAM vectors, names from the Programmer's Reference Guide's
// memory map (the same in Commodore's KERNAL source).
constexpr MachineSymbol kRamVectors[] = {
    {0x0314, 2, "CINV"},   {0x0316, 2, "CBINV"},  {0x0318, 2, "NMINV"},  {0x031A, 2, "IOPEN"},
    {0x031C, 2, "ICLOSE"}, {0x031E, 2, "ICHKIN"}, {0x0320, 2, "ICKOUT"}, {0x0322, 2, "ICLRCH"},
    {0x0324, 2, "IBASIN"}, {0x0326, 2, "IBSOUT"}, {0x0328, 2, "ISTOP"},  {0x032A, 2, "IGETIN"},
    {0x032C, 2, "ICLALL"}, {0x032E, 2, "USRCMD"}, {0x0330, 2, "ILOAD"},  {0x0332, 2, "ISAVE"},
};

// BASIC's vectors, names from the Programmer's Reference Guide's memory map.
constexpr MachineSymbol kBasicVectors[] = {
    {0x0300, 2, "IERROR"}, {0x0302, 2, "IMAIN"}, {0x0304, 2, "ICRNCH"},
    {0x0306, 2, "IQPLOP"}, {0x0308, 2, "IGONE"}, {0x030A, 2, "IEVAL"},
};

// System variables programs commonly touch, with their sizes; names from the
// Programmer's Reference Guide's memory map. CHRGET is a routine in zero
// page; its first six bytes, up to CHRGOT's entry and TXTPTR inside it.
constexpr MachineSymbol kSystemVariables[] = {
    {0x0000, 1, "D6510"},  {0x0001, 1, "R6510"},  {0x002B, 2, "TXTTAB"}, {0x002D, 2, "VARTAB"},
    {0x002F, 2, "ARYTAB"}, {0x0031, 2, "STREND"}, {0x0033, 2, "FRETOP"}, {0x0037, 2, "MEMSIZ"},
    {0x0039, 2, "CURLIN"}, {0x0073, 6, "CHRGET"}, {0x0079, 1, "CHRGOT"}, {0x007A, 2, "TXTPTR"},
    {0x0090, 1, "STATUS"}, {0x0091, 1, "STKEY"},  {0x009D, 1, "MSGFLG"}, {0x00A0, 3, "TIME"},
    {0x00B7, 1, "FNLEN"},  {0x00B8, 1, "LA"},     {0x00B9, 1, "SA"},     {0x00BA, 1, "FA"},
    {0x00BB, 2, "FNADR"},  {0x00C5, 1, "LSTX"},   {0x00C6, 1, "NDX"},    {0x00C7, 1, "RVS"},
    {0x00CC, 1, "BLNSW"},  {0x00CD, 1, "BLNCT"},  {0x00CE, 1, "GDBLN"},  {0x00CF, 1, "BLNON"},  {0x00D1, 2, "PNT"},    {0x00D3, 1, "PNTR"},   {0x00D4, 1, "QTSW"},
    {0x00D5, 1, "LNMX"},   {0x00D6, 1, "TBLX"},   {0x00F3, 2, "USER"},   {0x0200, 89, "BUF"},
    {0x0277, 10, "KEYD"},
    {0x0286, 1, "COLOR"},  {0x0287, 1, "GDCOL"},  {0x0288, 1, "HIBASE"}, {0x0289, 1, "XMAX"},   {0x028A, 1, "RPTFLG"},
    {0x028D, 1, "SHFLAG"}, {0x02A6, 1, "PALNTS"}, {0x033C, 192, "TBUFFR"},
};

// The I/O registers the device comments describe, one name each: chip, then
// the register. The manuals give them numbers, not symbols, so the register
// parts follow the chips' data sheets where those abbreviate (MOS 6581 SID:
// FREQ, PW, CTRL, AD, SR, FC, RES/FILT, MODE/VOL, POT, OSC3, ENV3; MOS 6526
// CIA: PRA, PRB, DDRA, DDRB, TA, TB, TOD, SDR, ICR, CRA, CRB) and say what the
// register does for the VIC-II.
constexpr MachineSymbol kIoRegisters[] = {
    // VIC-II
    {0xD000, 1, "VIC_SPR0_X"},
    {0xD001, 1, "VIC_SPR0_Y"},
    {0xD002, 1, "VIC_SPR1_X"},
    {0xD003, 1, "VIC_SPR1_Y"},
    {0xD004, 1, "VIC_SPR2_X"},
    {0xD005, 1, "VIC_SPR2_Y"},
    {0xD006, 1, "VIC_SPR3_X"},
    {0xD007, 1, "VIC_SPR3_Y"},
    {0xD008, 1, "VIC_SPR4_X"},
    {0xD009, 1, "VIC_SPR4_Y"},
    {0xD00A, 1, "VIC_SPR5_X"},
    {0xD00B, 1, "VIC_SPR5_Y"},
    {0xD00C, 1, "VIC_SPR6_X"},
    {0xD00D, 1, "VIC_SPR6_Y"},
    {0xD00E, 1, "VIC_SPR7_X"},
    {0xD00F, 1, "VIC_SPR7_Y"},
    {0xD010, 1, "VIC_SPR_X_MSB"},
    {0xD011, 1, "VIC_CTRL1"},
    {0xD012, 1, "VIC_RASTER"},
    {0xD013, 1, "VIC_LPEN_X"},
    {0xD014, 1, "VIC_LPEN_Y"},
    {0xD015, 1, "VIC_SPR_ENABLE"},
    {0xD016, 1, "VIC_CTRL2"},
    {0xD017, 1, "VIC_SPR_EXPAND_Y"},
    {0xD018, 1, "VIC_MEMORY"},
    {0xD019, 1, "VIC_IRQ"},
    {0xD01A, 1, "VIC_IRQ_ENABLE"},
    {0xD01B, 1, "VIC_SPR_PRIORITY"},
    {0xD01C, 1, "VIC_SPR_MULTICOLOR"},
    {0xD01D, 1, "VIC_SPR_EXPAND_X"},
    {0xD01E, 1, "VIC_SPR_SPR_COLL"},
    {0xD01F, 1, "VIC_SPR_DATA_COLL"},
    {0xD020, 1, "VIC_BORDER"},
    {0xD021, 1, "VIC_BG0"},
    {0xD022, 1, "VIC_BG1"},
    {0xD023, 1, "VIC_BG2"},
    {0xD024, 1, "VIC_BG3"},
    {0xD025, 1, "VIC_SPR_MC0"},
    {0xD026, 1, "VIC_SPR_MC1"},
    {0xD027, 1, "VIC_SPR0_COLOR"},
    {0xD028, 1, "VIC_SPR1_COLOR"},
    {0xD029, 1, "VIC_SPR2_COLOR"},
    {0xD02A, 1, "VIC_SPR3_COLOR"},
    {0xD02B, 1, "VIC_SPR4_COLOR"},
    {0xD02C, 1, "VIC_SPR5_COLOR"},
    {0xD02D, 1, "VIC_SPR6_COLOR"},
    {0xD02E, 1, "VIC_SPR7_COLOR"},
    // SID
    {0xD400, 1, "SID_V1_FREQ_LO"},
    {0xD401, 1, "SID_V1_FREQ_HI"},
    {0xD402, 1, "SID_V1_PW_LO"},
    {0xD403, 1, "SID_V1_PW_HI"},
    {0xD404, 1, "SID_V1_CTRL"},
    {0xD405, 1, "SID_V1_AD"},
    {0xD406, 1, "SID_V1_SR"},
    {0xD407, 1, "SID_V2_FREQ_LO"},
    {0xD408, 1, "SID_V2_FREQ_HI"},
    {0xD409, 1, "SID_V2_PW_LO"},
    {0xD40A, 1, "SID_V2_PW_HI"},
    {0xD40B, 1, "SID_V2_CTRL"},
    {0xD40C, 1, "SID_V2_AD"},
    {0xD40D, 1, "SID_V2_SR"},
    {0xD40E, 1, "SID_V3_FREQ_LO"},
    {0xD40F, 1, "SID_V3_FREQ_HI"},
    {0xD410, 1, "SID_V3_PW_LO"},
    {0xD411, 1, "SID_V3_PW_HI"},
    {0xD412, 1, "SID_V3_CTRL"},
    {0xD413, 1, "SID_V3_AD"},
    {0xD414, 1, "SID_V3_SR"},
    {0xD415, 1, "SID_FC_LO"},
    {0xD416, 1, "SID_FC_HI"},
    {0xD417, 1, "SID_RES_FILT"},
    {0xD418, 1, "SID_MODE_VOL"},
    {0xD419, 1, "SID_POT_X"},
    {0xD41A, 1, "SID_POT_Y"},
    {0xD41B, 1, "SID_OSC3"},
    {0xD41C, 1, "SID_ENV3"},
    // CIA 1
    {0xDC00, 1, "CIA1_PRA"},
    {0xDC01, 1, "CIA1_PRB"},
    {0xDC02, 1, "CIA1_DDRA"},
    {0xDC03, 1, "CIA1_DDRB"},
    {0xDC04, 1, "CIA1_TA_LO"},
    {0xDC05, 1, "CIA1_TA_HI"},
    {0xDC06, 1, "CIA1_TB_LO"},
    {0xDC07, 1, "CIA1_TB_HI"},
    {0xDC08, 1, "CIA1_TOD_10THS"},
    {0xDC09, 1, "CIA1_TOD_SEC"},
    {0xDC0A, 1, "CIA1_TOD_MIN"},
    {0xDC0B, 1, "CIA1_TOD_HR"},
    {0xDC0C, 1, "CIA1_SDR"},
    {0xDC0D, 1, "CIA1_ICR"},
    {0xDC0E, 1, "CIA1_CRA"},
    {0xDC0F, 1, "CIA1_CRB"},
    // CIA 2
    {0xDD00, 1, "CIA2_PRA"},
    {0xDD01, 1, "CIA2_PRB"},
    {0xDD02, 1, "CIA2_DDRA"},
    {0xDD03, 1, "CIA2_DDRB"},
    {0xDD04, 1, "CIA2_TA_LO"},
    {0xDD05, 1, "CIA2_TA_HI"},
    {0xDD06, 1, "CIA2_TB_LO"},
    {0xDD07, 1, "CIA2_TB_HI"},
    {0xDD08, 1, "CIA2_TOD_10THS"},
    {0xDD09, 1, "CIA2_TOD_SEC"},
    {0xDD0A, 1, "CIA2_TOD_MIN"},
    {0xDD0B, 1, "CIA2_TOD_HR"},
    {0xDD0C, 1, "CIA2_SDR"},
    {0xDD0D, 1, "CIA2_ICR"},
    {0xDD0E, 1, "CIA2_CRA"},
    {0xDD0F, 1, "CIA2_CRB"},
};

// Every table, merged in address order for the lookups.
const std::vector<const MachineSymbol*>& AllSymbols() {
    static const std::vector<const MachineSymbol*> all = [] {
        std::vector<const MachineSymbol*> list;
        for (auto table : {KernalJumpTable(), RomRoutines(), HardwareVectors(), RamVectors(), BasicVectors(),
                           SystemVariables(), IoRegisters()})
            for (const MachineSymbol& s : table) list.push_back(&s);
        std::sort(list.begin(), list.end(), [](auto a, auto b) { return a->address < b->address; });
        return list;
    }();
    return all;
}

}  // namespace

std::span<const MachineSymbol> KernalJumpTable() { return kKernalJumpTable; }
std::span<const MachineSymbol> RomRoutines() { return kRomRoutines; }
std::span<const MachineSymbol> HardwareVectors() { return kHardwareVectors; }
std::span<const MachineSymbol> RamVectors() { return kRamVectors; }
std::span<const MachineSymbol> BasicVectors() { return kBasicVectors; }
std::span<const MachineSymbol> SystemVariables() { return kSystemVariables; }
std::span<const MachineSymbol> IoRegisters() { return kIoRegisters; }

const MachineSymbol* FindMachineSymbol(std::uint16_t address) {
    const auto& all = AllSymbols();
    // The last symbol starting at or before the address; the tables never overlap.
    auto after = std::upper_bound(all.begin(), all.end(), address,
                                  [](std::uint16_t a, const MachineSymbol* s) { return a < s->address; });
    if (after == all.begin()) return nullptr;
    const MachineSymbol* s = *(after - 1);
    return address < s->address + s->size ? s : nullptr;
}

const char* MachineName(std::uint16_t address) {
    const MachineSymbol* s = FindMachineSymbol(address);
    return s != nullptr && s->address == address ? s->name : nullptr;
}

}  // namespace korpel::c64
