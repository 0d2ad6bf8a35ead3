#include "emulation/rom_routines.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "emulation/basic_float.h"
#include "emulation/basic_routines.h"
#include "emulation/c64_machine.h"
#include "emulation/kernal_io.h"
#include "emulation/rom_call.h"
#include "emulation/screen_editor.h"

namespace korpel::emulation {

namespace {

using A = RomAction;

// The ROM entries the model knows, by address: the KERNAL's jump table
// and the entries behind it, the screen editor's, the interrupt handlers',
// BASIC's that programs call. Addresses and what each does: Marko
// Mäkelä's commented disassembly of BASIC V2 and KERNAL 901227-03 and Lee
// Davison's (mist64/c64ref, src/c64disasm), the Programmer's Reference
// Guide's KERNAL chapter, Mapping the Commodore 64 ($A000-$FFFF), cc65's
// cbm_kernal.inc. BASIC's number routines (Float) carry their operation
// in `vector`. The names are ours, short, in the C64's capitals. An
// entry marked Unmodelled is known by name only: a run that reaches it
// stops and names it.
constexpr RomRoutine kRoutines[] = {
    {0xA38A, "FIND FOR BLOCK", A::Unmodelled},
    {0xA3B8, "MAKE ROOM AND MOVE", A::Unmodelled},
    {0xA3BF, "MOVE BLOCK", A::Unmodelled},
    {0xA3FB, "STACK SPACE CHECK", A::Unmodelled},
    {0xA408, "MEMORY SPACE CHECK", A::Unmodelled},
    {0xA435, "OUT OF MEMORY ERROR", A::BasicError, 16},
    {0xA437, "BASIC ERROR", A::Via, 0x0300},
    {0xA43A, "BASIC ERROR MESSAGE", A::ErrorVector},
    {0xA474, "BASIC's READY", A::Ready},
    {0xA480, "BASIC's main loop", A::MainLoop},
    {0xA483, "BASIC's main loop", A::InputDirect},
    {0xA486, "BASIC's main loop", A::ExecuteDirect},
    {0xA49C, "STORE PROGRAM LINE", A::Unmodelled},
    {0xA533, "LINKPRG", A::Linkprg},
    {0xA560, "INPUT LINE", A::Inlin},
    {0xA562, "INPUT LINE", A::Inlin},
    {0xA565, "INPUT LINE", A::Inlin},
    {0xA579, "TOKENISE LINE", A::Unmodelled},
    {0xA613, "FIND LINE", A::Unmodelled},
    {0xA642, "NEW", A::New},
    {0xA644, "NEW", A::New},
    {0xA659, "CLR", A::ClrTxtptr},
    {0xA65E, "CLR", A::Clr},
    {0xA660, "CLR", A::Clr},
    {0xA68E, "TXTPTR reset", A::Txtptr},
    {0xA69C, "LIST", A::Unmodelled},
    {0xA742, "FOR", A::Unmodelled},
    {0xA7AE, "BASIC's interpreter loop", A::BasicRun},
    {0xA7E4, "EXECUTE STATEMENT", A::Unmodelled},
    {0xA81D, "RESTORE", A::Unmodelled},
    {0xA831, "END", A::Stops},
    {0xA857, "CONT", A::Unmodelled},
    {0xA871, "RUN", A::BasicRun},
    {0xA883, "GOSUB", A::Unmodelled},
    {0xA8A0, "GOTO", A::Unmodelled},
    {0xA8D2, "RETURN", A::Unmodelled},
    {0xA8F8, "DATA", A::Unmodelled},
    {0xA906, "FIND END OF STATEMENT", A::Unmodelled},
    {0xA928, "IF", A::Unmodelled},
    {0xA93B, "REM", A::Unmodelled},
    {0xA96B, "READ LINE NUMBER", A::Unmodelled},
    {0xA9A5, "LET", A::Unmodelled},
    {0xAA80, "PRINT#", A::Unmodelled},
    {0xAA86, "CMD", A::Unmodelled},
    {0xAAA0, "PRINT", A::Unmodelled},
    {0xAAD7, "PRINT RETURN", A::PrintReturn},
    {0xAB1E, "STROUT", A::Strout},
    {0xAB3B, "PRINT SPACE", A::PrintSpace},
    {0xAB3F, "PRINT CURSOR RIGHT", A::PrintRight},
    {0xAB45, "PRINT QUESTION MARK", A::PrintQuestion},
    {0xAB47, "PRINT CHARACTER", A::PrintChar},
    {0xAD8A, "EVALUATE NUMBER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Evaluate)},
    {0xAD9E, "EVALUATE EXPRESSION", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Evaluate)},
    {0xAEF7, "CHECK FOR CLOSING BRACKET", A::Float, static_cast<std::uint16_t>(basic::FloatOp::CheckClose)},
    {0xAEFA, "CHECK FOR OPENING BRACKET", A::Float, static_cast<std::uint16_t>(basic::FloatOp::CheckOpen)},
    {0xAEFD, "CHECK FOR COMMA", A::Float, static_cast<std::uint16_t>(basic::FloatOp::CheckComma)},
    {0xAEFF, "CHECK FOR CHARACTER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::CheckChar)},
    {0xAF08, "SYNTAX ERROR", A::BasicError, 11},
    {0xB08B, "FIND VARIABLE", A::Unmodelled},
    {0xB1AA, "FLOAT TO INTEGER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::ToAy)},
    {0xB248, "ILLEGAL QUANTITY ERROR", A::BasicError, 14},
    {0xB391, "INTEGER TO FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::FromAy)},
    {0xB3A2, "BYTE TO FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::FromY)},
    {0xB79B, "NEXT BYTE PARAMETER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::NextByte)},
    {0xB79E, "EVALUATE BYTE", A::Float, static_cast<std::uint16_t>(basic::FloatOp::EvaluateByte)},
    {0xB7EB, "EVALUATE ADDRESS AND BYTE", A::Float, static_cast<std::uint16_t>(basic::FloatOp::AddressAndByte)},
    {0xB7F1, "COMMA AND BYTE", A::Float, static_cast<std::uint16_t>(basic::FloatOp::CommaByte)},
    {0xB7F7, "FLOAT TO ADDRESS", A::Float, static_cast<std::uint16_t>(basic::FloatOp::ToAddress)},
    {0xB849, "ADD A HALF", A::Float, static_cast<std::uint16_t>(basic::FloatOp::AddHalf)},
    {0xB850, "FLOAT SUBTRACT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Subtract)},
    {0xB853, "SUBTRACT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::SubtractArg)},
    {0xB867, "FLOAT ADD", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Add)},
    {0xB86A, "ADD", A::Float, static_cast<std::uint16_t>(basic::FloatOp::AddArg)},
    {0xB97E, "OVERFLOW ERROR", A::BasicError, 15},
    {0xB9EA, "LOG", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Log)},
    {0xBA28, "FLOAT MULTIPLY", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Multiply)},
    {0xBA2B, "MULTIPLY", A::Float, static_cast<std::uint16_t>(basic::FloatOp::MultiplyArg)},
    {0xBA8C, "LOAD ARG", A::Float, static_cast<std::uint16_t>(basic::FloatOp::LoadArg)},
    {0xBAE2, "MULTIPLY BY 10", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Multiply10)},
    {0xBAFE, "DIVIDE BY 10", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Divide10)},
    {0xBB0F, "FLOAT DIVIDE", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Divide)},
    {0xBB12, "DIVIDE", A::Float, static_cast<std::uint16_t>(basic::FloatOp::DivideArg)},
    {0xBB8A, "DIVISION BY ZERO ERROR", A::BasicError, 20},
    {0xBBA2, "LOAD FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::LoadFac)},
    {0xBBD4, "STORE FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::StoreFac)},
    {0xBBFC, "ARG TO FAC", A::Float, static_cast<std::uint16_t>(basic::FloatOp::ArgToFac)},
    {0xBC0C, "FAC TO ARG", A::Float, static_cast<std::uint16_t>(basic::FloatOp::FacToArg)},
    {0xBC2B, "SIGN OF FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Sign)},
    {0xBC39, "SGN", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Sgn)},
    {0xBC3C, "SIGNED BYTE TO FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::SignedByte)},
    {0xBC58, "ABS", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Abs)},
    {0xBC5B, "COMPARE FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Compare)},
    {0xBC9B, "FLOAT TO LONG INTEGER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::ToLong)},
    {0xBCCC, "INT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Int)},
    {0xBCF3, "STRING TO FLOAT", A::Float, static_cast<std::uint16_t>(basic::FloatOp::FromText)},
    {0xBDCD, "LINPRT", A::Linprt},
    {0xBDDD, "FLOAT TO STRING", A::Float, static_cast<std::uint16_t>(basic::FloatOp::ToText)},
    {0xBF71, "SQR", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Sqr)},
    {0xBF7B, "POWER", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Power)},
    {0xBFED, "EXP", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Exp)},
    {0xE097, "RND", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Rnd)},
    {0xE147, "SYS", A::SysReturn},
    {0xE156, "BASIC SAVE", A::Unmodelled},
    {0xE165, "BASIC VERIFY", A::Unmodelled},
    {0xE168, "BASIC LOAD", A::Unmodelled},
    {0xE1BE, "BASIC OPEN", A::Unmodelled},
    {0xE1C7, "BASIC CLOSE", A::Unmodelled},
    {0xE264, "COS", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Cos)},
    {0xE26B, "SIN", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Sin)},
    {0xE2B4, "TAN", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Tan)},
    {0xE30E, "ATN", A::Float, static_cast<std::uint16_t>(basic::FloatOp::Atn)},
    {0xE37B, "BASIC's warm start", A::WarmStart},
    {0xE386, "BASIC's warm start", A::WarmStart},
    {0xE38B, "BASIC's error handler", A::ErrorVector},
    {0xE394, "BASIC's cold start", A::Stops},
    {0xE3BF, "INITIALISE BASIC", A::Unmodelled},
    {0xE422, "PRINT START-UP MESSAGE", A::Unmodelled},
    {0xE453, "INITIALISE BASIC VECTORS", A::BasicVectors},
    {0xE4DA, "CLEAR COLOUR BYTE", A::ClearColourByte},
    {0xE500, "IOBASE", A::Iobase},
    {0xE505, "SCREEN", A::Screen},
    {0xE50A, "PLOT", A::Plot},
    {0xE518, "INITIALISE SCREEN AND KEYBOARD", A::InitScreen},
    {0xE544, "CLEAR SCREEN", A::ClearScreen},
    {0xE566, "HOME CURSOR", A::Home},
    {0xE56C, "SET CURSOR LINE", A::CursorLine},
    {0xE5A0, "INITIALISE VIC", A::InitVic},
    {0xE5B4, "GET KEY FROM BUFFER", A::TakeKey},
    {0xE5CA, "KEYBOARD LINE INPUT", A::LineInputEcho},
    {0xE5CD, "KEYBOARD LINE INPUT", A::LineInput},
    {0xE632, "INPUT FROM SCREEN OR KEYBOARD", A::ScreenOrKeyboard},
    {0xE716, "SCREEN OUTPUT", A::ScreenOut},
    {0xE87C, "NEXT SCREEN LINE", A::NextLine},
    {0xE8EA, "SCROLL SCREEN", A::Scroll},
    {0xE965, "INSERT SCREEN LINE", A::InsertLine},
    {0xE9F0, "SET SCREEN LINE POINTER", A::LinePointer},
    {0xE9FF, "CLEAR SCREEN LINE", A::ClearLine},
    {0xEA13, "PUT CHARACTER AT CURSOR", A::PutChar},
    {0xEA1C, "PUT CHARACTER AND COLOUR", A::PutCharOnly},
    {0xEA24, "SET COLOUR POINTER", A::ColourPointer},
    {0xEA31, "the IRQ handler", A::IrqDefault},
    {0xEA7E, "the IRQ handler's end", A::IrqAck},
    {0xEA81, "the IRQ return", A::IrqReturn},
    {0xEA87, "SCNKEY", A::Scnkey},
    {0xED09, "TALK", A::Talk},
    {0xED0C, "LISTEN", A::Listen},
    {0xEDB9, "SECOND", A::Second},
    {0xEDC7, "TKSA", A::Tksa},
    {0xEDDD, "CIOUT", A::Ciout},
    {0xEDEF, "UNTLK", A::Untlk},
    {0xEDFE, "UNLSN", A::Unlsn},
    {0xEE13, "ACPTR", A::Acptr},
    {0xEE85, "SERIAL CLOCK LOW", A::SerialLine, 0x00EF},
    {0xEE8E, "SERIAL CLOCK HIGH", A::SerialLine, 0x1000},
    {0xEE97, "SERIAL DATA LOW", A::SerialLine, 0x00DF},
    {0xEEA0, "SERIAL DATA HIGH", A::SerialLine, 0x2000},
    {0xEEA9, "READ SERIAL LINES", A::SerialRead},
    {0xEEB3, "DELAY 1 MS", A::Delay, 930},
    {0xF12B, "KERNAL MESSAGE", A::Message},
    {0xF13E, "GETIN", A::Getin},
    {0xF157, "CHRIN", A::Chrin},
    {0xF1CA, "CHROUT", A::Chrout},
    {0xF20E, "CHKIN", A::Chkin},
    {0xF250, "CHKOUT", A::Chkout},
    {0xF291, "CLOSE", A::Close},
    {0xF32F, "CLALL", A::Clall},
    {0xF333, "CLRCHN", A::Clrchn},
    {0xF34A, "OPEN", A::Open},
    {0xF49E, "LOAD", A::LoadEntry, 0x0330},
    {0xF4A5, "LOAD", A::Load},
    {0xF5DD, "SAVE", A::SaveEntry, 0x0332},
    {0xF5ED, "SAVE", A::Save},
    {0xF69B, "UDTIM", A::Udtim},
    {0xF6DD, "RDTIM", A::Rdtim},
    {0xF6E4, "SETTIM", A::Settim},
    {0xF6ED, "STOP", A::StopKey},
    {0xF6FB, "I/O ERROR", A::IoError, 1},
    {0xF6FE, "I/O ERROR", A::IoError, 2},
    {0xF701, "I/O ERROR", A::IoError, 3},
    {0xF704, "I/O ERROR", A::IoError, 4},
    {0xF707, "I/O ERROR", A::IoError, 5},
    {0xF70A, "I/O ERROR", A::IoError, 6},
    {0xF70D, "I/O ERROR", A::IoError, 7},
    {0xF710, "I/O ERROR", A::IoError, 8},
    {0xF713, "I/O ERROR", A::IoError, 9},
    {0xF72C, "READ TAPE HEADER", A::Unmodelled},
    {0xF841, "READ TAPE BLOCK", A::Unmodelled},
    {0xF864, "WRITE TAPE BLOCK", A::Unmodelled},
    {0xFCE2, "RESET", A::Stops},
    {0xFD15, "RESTOR", A::Restor},
    {0xFD1A, "VECTOR", A::Vector},
    {0xFD50, "RAMTAS", A::Ramtas},
    {0xFDA3, "IOINIT", A::Ioinit},
    {0xFDF9, "SETNAM", A::Setnam},
    {0xFE00, "SETLFS", A::Setlfs},
    {0xFE07, "READST", A::Readst},
    {0xFE18, "SETMSG", A::Setmsg},
    {0xFE1C, "SET STATUS", A::StatusBits},
    {0xFE21, "SETTMO", A::Settmo},
    {0xFE25, "MEMTOP", A::Memtop},
    {0xFE34, "MEMBOT", A::Membot},
    {0xFE43, "the NMI entry", A::NmiEntry},
    {0xFE47, "the NMI handler", A::NmiDefault},
    {0xFE66, "the BRK warm start", A::Stops},
    {0xFEBC, "the NMI return", A::IrqReturn},
    {0xFF48, "the IRQ entry", A::IrqEntry},
    {0xFF5B, "CINT", A::Cint},
    {0xFF81, "CINT", A::Cint},
    {0xFF84, "IOINIT", A::Ioinit},
    {0xFF87, "RAMTAS", A::Ramtas},
    {0xFF8A, "RESTOR", A::Restor},
    {0xFF8D, "VECTOR", A::Vector},
    {0xFF90, "SETMSG", A::Setmsg},
    {0xFF93, "SECOND", A::Second},
    {0xFF96, "TKSA", A::Tksa},
    {0xFF99, "MEMTOP", A::Memtop},
    {0xFF9C, "MEMBOT", A::Membot},
    {0xFF9F, "SCNKEY", A::Scnkey},
    {0xFFA2, "SETTMO", A::Settmo},
    {0xFFA5, "ACPTR", A::Acptr},
    {0xFFA8, "CIOUT", A::Ciout},
    {0xFFAB, "UNTLK", A::Untlk},
    {0xFFAE, "UNLSN", A::Unlsn},
    {0xFFB1, "LISTEN", A::Listen},
    {0xFFB4, "TALK", A::Talk},
    {0xFFB7, "READST", A::Readst},
    {0xFFBA, "SETLFS", A::Setlfs},
    {0xFFBD, "SETNAM", A::Setnam},
    {0xFFC0, "OPEN", A::Via, 0x031A},
    {0xFFC3, "CLOSE", A::Via, 0x031C},
    {0xFFC6, "CHKIN", A::Via, 0x031E},
    {0xFFC9, "CHKOUT", A::Via, 0x0320},
    {0xFFCC, "CLRCHN", A::Via, 0x0322},
    {0xFFCF, "CHRIN", A::Via, 0x0324},
    {0xFFD2, "CHROUT", A::Via, 0x0326},
    {0xFFD5, "LOAD", A::LoadEntry, 0x0330},
    {0xFFD8, "SAVE", A::SaveEntry, 0x0332},
    {0xFFDB, "SETTIM", A::Settim},
    {0xFFDE, "RDTIM", A::Rdtim},
    {0xFFE1, "STOP", A::Via, 0x0328},
    {0xFFE4, "GETIN", A::Via, 0x032A},
    {0xFFE7, "CLALL", A::Via, 0x032C},
    {0xFFEA, "UDTIM", A::Udtim},
    {0xFFED, "SCREEN", A::Screen},
    {0xFFF0, "PLOT", A::Plot},
    {0xFFF3, "IOBASE", A::Iobase},
};

// A modelled routine's time, roughly what the short ones take.
constexpr unsigned kRoutineCycles = 20;

Outcome Act(C64Machine& machine, RomCall& c, const RomRoutine& routine) {
    CpuRegisters& r = c.r;
    switch (routine.action) {
        case A::Unmodelled: machine.Stop(StopKind::UnmodelledRom, r.pc, routine.name); return Outcome::Stopped;
        case A::Return: return Outcome::Return;
        case A::Via: r.pc = c.Word(routine.vector); return Outcome::Jumped;
        case A::LoadEntry:
            c.Poke(0xC3, r.x);
            c.Poke(0xC4, r.y);
            r.pc = c.Word(routine.vector);
            return Outcome::Jumped;
        case A::SaveEntry:
            c.PokeWord(0xAE, static_cast<std::uint16_t>(r.x | r.y << 8));
            c.PokeWord(0xC1, c.Word(r.a));
            r.pc = c.Word(routine.vector);
            return Outcome::Jumped;
        case A::Stops: machine.Stop(StopKind::RomRoutine, r.pc, routine.name); return Outcome::Stopped;
        case A::BasicRun: return basic::Run(c, routine.name);
        case A::Ready: return basic::Ready(c, routine.name);
        case A::MainLoop: r.pc = c.Word(0x0302); return Outcome::Jumped;
        case A::InputDirect: return basic::InputDirect(c, routine.name);
        case A::ExecuteDirect: return basic::ExecuteDirect(c);
        case A::BasicError:
            // LDX #error, then through BASIC's error vector ($A437).
            r.x = static_cast<std::uint8_t>(routine.vector);
            r.pc = c.Word(0x0300);
            return Outcome::Jumped;
        case A::SerialLine: {
            // $DD00 ANDed with the low byte, ORed with the high one.
            r.a = static_cast<std::uint8_t>((c.Peek(0xDD00) & (routine.vector & 0xFF ? routine.vector & 0xFF : 0xFF)) |
                                            (routine.vector >> 8));
            c.Poke(0xDD00, r.a);
            return Outcome::Return;
        }
        case A::SerialRead: {
            // The lines as read, shifted: carry the data in, N the clock in.
            const std::uint8_t lines = c.Peek(0xDD00);
            c.Flag(kCarry, (lines & 0x80) != 0);
            r.a = static_cast<std::uint8_t>(lines << 1);
            c.Nz(r.a);
            return Outcome::Return;
        }
        case A::Delay: machine.Cpu().cycles += routine.vector; return Outcome::Return;
        case A::New:
            c.PokeWord(c.Word(0x2B), 0);
            c.PokeWord(0x2D, static_cast<std::uint16_t>(c.Word(0x2B) + 2));
            basic::ResetTextPointer(c);
            basic::ClearVariables(c);
            return Outcome::Return;
        case A::ErrorVector:
            // X: an error number, or $80 for READY without one.
            if (r.x & 0x80) {
                if (!machine.FollowsBasic()) {
                    machine.Stop(StopKind::RomRoutine, r.pc, "BASIC's READY");
                    return Outcome::Stopped;
                }
                r.pc = 0xA474;
                return Outcome::Jumped;
            }
            machine.Stop(StopKind::RomRoutine, r.pc, "BASIC's " + basic::ErrorName(r.x) + " error");
            return Outcome::Stopped;
        case A::WarmStart:
            if (!machine.FollowsBasic()) {
                machine.Stop(StopKind::RomRoutine, r.pc, routine.name);
                return Outcome::Stopped;
            }
            if (r.pc == 0xE37B) {
                kernal::Clrchn(c);
                c.Poke(0x13, 0);
                r.s = 0xFA;
            }
            r.x = 0x80;
            // Through the error vector, which leads to READY.
            r.pc = c.Word(0x0300) == 0xE38B ? 0xA474 : c.Word(0x0300);
            return Outcome::Jumped;
        case A::SysReturn:
            // Back in BASIC: the rest of a typed line, or what the program
            // left in the keyboard buffer for BASIC to read.
            if (machine.FollowsBasic() && basic::GoesOn(c)) return Outcome::Jumped;
            // BASIC waits with interrupts on: a run that waits for
            // interrupts goes on delivering them.
            if (machine.WaitsForInterrupts()) {
                r.p &= static_cast<std::uint8_t>(~kInterrupt);
                return Outcome::Waits;
            }
            machine.Stop(StopKind::Returned, r.pc);
            return Outcome::Stopped;
        case A::Chrout: return kernal::Chrout(c);
        case A::Chrin: return kernal::Chrin(c);
        case A::Getin: return kernal::Getin(c);
        case A::Open: return kernal::Open(c);
        case A::Close: return kernal::Close(c);
        case A::Chkin: return kernal::Chkin(c);
        case A::Chkout: return kernal::Chkout(c);
        case A::Clrchn: kernal::Clrchn(c); return Outcome::Return;
        case A::Clall:
            c.Poke(0x98, 0);
            kernal::Clrchn(c);
            return Outcome::Return;
        case A::Load: return kernal::Load(c);
        case A::Save: return kernal::Save(c);
        case A::StopKey: kernal::StopKey(c); return Outcome::Return;
        case A::Readst: kernal::Readst(c); return Outcome::Return;
        case A::Setlfs: c.Poke(0xB8, r.a); c.Poke(0xBA, r.x); c.Poke(0xB9, r.y); return Outcome::Return;
        case A::Setnam: c.Poke(0xB7, r.a); c.Poke(0xBB, r.x); c.Poke(0xBC, r.y); return Outcome::Return;
        case A::Setmsg: c.Poke(0x9D, r.a); r.a = c.Peek(0x90); c.Nz(r.a); return Outcome::Return;
        case A::Settmo: c.Poke(0x0285, r.a); return Outcome::Return;
        case A::StatusBits: c.Status(r.a); r.a = c.Peek(0x90); c.Nz(r.a); return Outcome::Return;
        case A::Memtop:
        case A::Membot: {
            const std::uint16_t at = routine.action == A::Memtop ? 0x0283 : 0x0281;
            if (c.Carry()) {
                r.x = c.Peek(at);
                r.y = c.Peek(static_cast<std::uint16_t>(at + 1));
            } else {
                c.Poke(at, r.x);
                c.Poke(static_cast<std::uint16_t>(at + 1), r.y);
            }
            return Outcome::Return;
        }
        case A::Screen: r.x = 40; r.y = 25; return Outcome::Return;
        case A::Plot:
            if (!c.Carry()) {
                c.Poke(0xD6, r.x);
                c.Poke(0xD3, r.y);
                screen::SetCursorLine(c);
            }
            r.x = c.Peek(0xD6);
            r.y = c.Peek(0xD3);
            return Outcome::Return;
        case A::Iobase: r.x = 0x00; r.y = 0xDC; return Outcome::Return;
        case A::Rdtim:
            r.a = c.Peek(0xA2);
            r.x = c.Peek(0xA1);
            r.y = c.Peek(0xA0);
            c.Flag(kInterrupt, false);
            return Outcome::Return;
        case A::Settim:
            c.Poke(0xA2, r.a);
            c.Poke(0xA1, r.x);
            c.Poke(0xA0, r.y);
            c.Flag(kInterrupt, false);
            return Outcome::Return;
        case A::Udtim: kernal::Udtim(c); return Outcome::Return;
        case A::Restor: kernal::Restor(c); return Outcome::Return;
        case A::Vector: kernal::Vector(c); return Outcome::Return;
        case A::Ioinit: kernal::Ioinit(c); return Outcome::Return;
        case A::Ramtas: kernal::Ramtas(c); return Outcome::Return;
        case A::Cint:
            screen::InitScreen(c);
            c.Poke(0x02A6, 1);  // a PAL machine
            kernal::TimerForJiffies(c);
            return Outcome::Return;
        case A::Scnkey: kernal::Scnkey(c); return Outcome::Return;
        case A::Listen: kernal::Listen(c, r.a); return Outcome::Return;
        case A::Talk: kernal::Talk(c, r.a); return Outcome::Return;
        case A::Second: kernal::Second(c, r.a); return Outcome::Return;
        case A::Tksa: kernal::TalkSecondary(c, r.a); return Outcome::Return;
        case A::Ciout: kernal::Send(c, r.a); c.Flag(kCarry, false); return Outcome::Return;
        case A::Acptr: c.Ok(kernal::Receive(c)); return Outcome::Return;
        case A::Unlsn: kernal::Unlisten(c); return Outcome::Return;
        case A::Untlk: kernal::Untalk(c); return Outcome::Return;
        case A::IoError: return kernal::Error(c, static_cast<std::uint8_t>(routine.vector));
        case A::Message: c.Flag(kCarry, false); return Outcome::Return;
        case A::ClearScreen: screen::ClearScreen(c); return Outcome::Return;
        case A::Home: screen::Home(c); return Outcome::Return;
        case A::CursorLine: screen::SetCursorLine(c); return Outcome::Return;
        case A::InitScreen: screen::InitScreen(c); return Outcome::Return;
        case A::InitVic: screen::InitVic(c); return Outcome::Return;
        case A::ScreenOut: {
            const std::uint8_t a = r.a;
            machine.Print(a);
            screen::Output(c, a);
            r.a = a;
            return Outcome::Return;
        }
        case A::Scroll: screen::Scroll(c); r.x = c.Peek(0xD6); return Outcome::Return;
        case A::InsertLine: screen::InsertLine(c); return Outcome::Return;
        case A::ClearLine: screen::ClearLine(c, r.x); return Outcome::Return;
        case A::LinePointer: screen::SetLinePointer(c, r.x); return Outcome::Return;
        case A::ColourPointer: screen::SetColourPointer(c); return Outcome::Return;
        case A::PutChar: screen::PutAtCursor(c, r.a, r.x); return Outcome::Return;
        case A::PutCharOnly: {
            const std::uint8_t col = c.Peek(0xD3);
            c.Poke(static_cast<std::uint16_t>(c.Word(0xD1) + col), r.a);
            c.Poke(static_cast<std::uint16_t>(c.Word(0xF3) + col), r.x);
            return Outcome::Return;
        }
        case A::ClearColourByte:
            r.a = c.Peek(0xD021);
            c.Poke(static_cast<std::uint16_t>(c.Word(0xF3) + r.y), r.a);
            return Outcome::Return;
        case A::NextLine: screen::NextLine(c); return Outcome::Return;
        case A::TakeKey: kernal::TakeKey(c); return Outcome::Return;
        case A::LineInput: return kernal::LineInput(c, false);
        case A::LineInputEcho: {
            const Outcome out = kernal::LineInput(c, true);
            if (out == Outcome::Waits) r.pc = 0xE5CD;  // echoed once; then the wait
            return out == Outcome::Waits ? Outcome::Jumped : out;
        }
        case A::ScreenOrKeyboard: return kernal::ScreenOrKeyboard(c);
        case A::IrqEntry: {
            c.Push(r.a);
            c.Push(r.x);
            c.Push(r.y);
            const std::uint8_t stacked = c.Peek(static_cast<std::uint16_t>(0x100 | ((r.s + 4) & 0xFF)));
            r.pc = c.Word(stacked & kBreak ? 0x0316 : 0x0314);
            return Outcome::Jumped;
        }
        case A::NmiEntry: r.p |= kInterrupt; r.pc = c.Word(0x0318); return Outcome::Jumped;
        case A::NmiDefault: (void)c.Peek(0xDD0D); c.Rti(); return Outcome::Jumped;
        case A::IrqDefault:
            kernal::Udtim(c);
            screen::Blink(c);
            // The tape motor off while no tape key is down ($EA61).
            if (c.Peek(0x01) & 0x10) {
                c.Poke(0xC0, 0);
                c.Poke(0x01, c.Peek(0x01) | 0x20);
            }
            kernal::Scnkey(c);
            [[fallthrough]];
        case A::IrqAck:
            (void)c.Peek(0xDC0D);
            [[fallthrough]];
        case A::IrqReturn:
            r.y = c.Pull();
            r.x = c.Pull();
            r.a = c.Pull();
            c.Rti();
            return Outcome::Jumped;
        case A::ClrTxtptr:
            basic::ResetTextPointer(c);
            basic::ClearVariables(c);
            return Outcome::Return;
        case A::Clr: basic::ClearVariables(c); return Outcome::Return;
        case A::Txtptr: basic::ResetTextPointer(c); return Outcome::Return;
        case A::Linkprg: basic::Relink(c); return Outcome::Return;
        case A::Strout: basic::PrintString(c, static_cast<std::uint16_t>(r.a | r.y << 8)); return Outcome::Return;
        case A::Linprt: basic::PrintNumber(c, static_cast<std::uint16_t>(r.a << 8 | r.x)); return Outcome::Return;
        case A::PrintChar: basic::PrintCharacter(c, r.a); return Outcome::Return;
        case A::PrintReturn: basic::PrintReturn(c); return Outcome::Return;
        case A::PrintSpace: basic::PrintCharacter(c, 0x20); return Outcome::Return;
        case A::PrintRight: basic::PrintCharacter(c, 0x1D); return Outcome::Return;
        case A::PrintQuestion: basic::PrintCharacter(c, 0x3F); return Outcome::Return;
        case A::Inlin: return basic::InputLine(c);
        case A::Float: return basic::Float(c, static_cast<basic::FloatOp>(routine.vector));
        case A::BasicVectors: basic::SetVectors(c); return Outcome::Return;
    }
    return Outcome::Return;
}

const std::vector<RomRoutine>& Sorted() {
    static const std::vector<RomRoutine> sorted = [] {
        std::vector<RomRoutine> all(std::begin(kRoutines), std::end(kRoutines));
        std::stable_sort(all.begin(), all.end(), [](const RomRoutine& a, const RomRoutine& b) { return a.address < b.address; });
        return all;
    }();
    return sorted;
}

}  // namespace

const std::uint16_t kDefaultVectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                           0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};

std::span<const RomRoutine> RomRoutines() { return Sorted(); }

const RomRoutine* FindRomRoutine(std::uint16_t address) {
    const std::vector<RomRoutine>& all = Sorted();
    const auto it = std::lower_bound(all.begin(), all.end(), address,
                                     [](const RomRoutine& r, std::uint16_t a) { return r.address < a; });
    return it != all.end() && it->address == address ? &*it : nullptr;
}

bool CallRomRoutine(C64Machine& machine) {
    C64Cpu& cpu = machine.Cpu();
    CpuRegisters& r = cpu.regs;
    const RomRoutine* routine = FindRomRoutine(r.pc);
    if (!routine) return false;
    RomCall c{machine, r};
    cpu.cycles += kRoutineCycles;
    switch (Act(machine, c, *routine)) {
        case Outcome::Return: c.Rts(); break;
        case Outcome::Jumped:
        case Outcome::Stopped: break;
        case Outcome::Waits: cpu.Wait(); break;
    }
    return true;
}

}  // namespace korpel::emulation
