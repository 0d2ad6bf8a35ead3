#pragma once

#include <cstdint>
#include <span>

namespace korpel::emulation {

class C64Machine;

// What the model does in place of a ROM routine.
enum class RomAction : std::uint8_t {
    Unmodelled,  // named only: reaching it ends the run, named
    Return,      // returns at once (RTS)
    Via,         // jumps through the RAM vector, as the jump table does
    Stops,       // ends the run, named (BASIC's READY, RESET, ...)
    BasicRun,    // BASIC's RUN or interpreter loop
    SysReturn,   // where SYS's JSR returns to BASIC
    Chrout, Chrin, Getin, Open, Close, Chkin, Chkout, Clrchn, Clall, Load, Save, LoadEntry, SaveEntry,
    StopKey, Readst, Setlfs, Setnam, Setmsg, Settmo, Memtop, Membot, Screen, Plot, Iobase, Rdtim, Settim,
    Udtim, Restor, Vector, Ioinit, Ramtas, Cint, Scnkey,
    Listen, Talk, Second, Tksa, Ciout, Acptr, Unlsn, Untlk, IoError, Message, StatusBits,
    ClearScreen, Home, CursorLine, InitScreen, InitVic, ScreenOut, Scroll, InsertLine, ClearLine,
    LinePointer, ColourPointer, PutChar, NextLine, TakeKey, LineInput, LineInputEcho, ScreenOrKeyboard,
    IrqEntry,   // $FF48: pushes A, X, Y, then through $0314 or, for BRK, $0316
    NmiEntry,   // $FE43: SEI, through $0318
    NmiDefault, // $FE47: acknowledges CIA 2 and returns from the interrupt
    IrqDefault, // $EA31: clock, cursor, keyboard, then as IrqAck
    IrqAck,     // $EA7E: acknowledges CIA 1, then as IrqReturn
    IrqReturn,  // $EA81/$FEBC: PLA TAY PLA TAX PLA RTI
    Clr,        // CLR's pointer resets
    ClrTxtptr,  // $A659: TXTPTR to the program's start, then CLR
    Txtptr,     // $A68E: TXTPTR to the program's start
    Linkprg,    // $A533: relinks the BASIC lines
    Strout,     // $AB1E: prints the zero-terminated string at A/Y
    Linprt,     // $BDCD: prints the number A (high), X (low)
    PrintChar,  // $AB47: CHROUT of A
    PrintReturn,// $AAD7: RETURN (and a line feed on a device past 127)
    PrintSpace, // $AB3B
    PrintRight, // $AB3F: cursor right
    PrintQuestion, // $AB45
    Inlin,      // $A560: a line typed into the buffer at $0200
    BasicVectors, // $E453
    Ready,        // $A474: READY., then the main loop
    MainLoop,     // $A480: through $0302
    InputDirect,  // $A483: a line typed, or the end of the run when none is
    ExecuteDirect,// the typed line run
    WarmStart,    // $E37B
    PutCharOnly,  // $EA1C: A and colour X at the cursor
    New,          // $A642/$A644: the program emptied, then CLR
    BasicError,   // LDX #`vector`, JMP ($0300): BASIC's error exits
    SerialLine,   // $EE85-$EEA0: $DD00 AND the low byte of `vector`, OR its high byte
    SerialRead,   // $EEA9
    Delay,        // takes `vector` cycles
    ErrorVector,  // $E38B, $A43A: READY for X = $80, else the error X ends the run
    ClearColourByte, // $E4DA: the background colour at ($F3),Y
    Float,        // BASIC's number routines: basic::FloatOp in `vector`
};

struct RomRoutine {
    std::uint16_t address;
    const char* name;
    RomAction action;
    std::uint16_t vector = 0;  // Via: the RAM vector
};

// The routine or named entry at an address, or null.
const RomRoutine* FindRomRoutine(std::uint16_t address);
// Every entry, by address.
std::span<const RomRoutine> RomRoutines();

// Where SYS's return address leads: RTS from the program lands here.
inline constexpr std::uint16_t kSysReturn = 0xE147;

// The defaults of the RAM vectors $0314-$0333 RESTOR sets, in order.
extern const std::uint16_t kDefaultVectors[16];

// Performs the routine at the machine's PC, which reads ROM; false when no
// routine is modelled there.
bool CallRomRoutine(C64Machine& machine);

}  // namespace korpel::emulation
