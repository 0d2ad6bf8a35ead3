#pragma once

#include <cstdint>

#include "emulation/kernal_io.h"

namespace korpel::emulation {

struct RomCall;

// BASIC's floating point accumulators and the routines programs call on
// them, computed in double precision and kept in BASIC's own formats: FAC
// at $61-$66 (exponent, four mantissa bytes, sign), ARG at $69-$6E, the
// five-byte packed form in memory (exponent, mantissa with the sign in its
// top bit). Results can differ from the ROM's in the last bit of the
// mantissa; RND gives numbers of its own, not the ROM's sequence.
// Addresses and conventions: Marko Mäkelä's commented disassembly of BASIC
// V2 (mist64/c64ref, $AD8A-$BFFF, $E043-$E30E), Mapping the Commodore 64.
namespace basic {

enum class FloatOp : std::uint8_t {
    LoadFac,      // $BBA2 MOVFM: FAC = the number at A/Y
    StoreFac,     // $BBD4 MOVMF: the number at X/Y = FAC
    LoadArg,      // $BA8C CONUPK: ARG = the number at A/Y
    ArgToFac,     // $BBFC MOVFA
    FacToArg,     // $BC0C MOVAF
    Add, AddArg,  // $B867 FADD (A/Y + FAC), $B86A FADDT (ARG + FAC)
    AddHalf,      // $B849: FAC + 0.5
    Subtract, SubtractArg,  // $B850 (A/Y - FAC), $B853 (ARG - FAC)
    Multiply, MultiplyArg,  // $BA28, $BA2B
    Divide, DivideArg,      // $BB0F (A/Y / FAC), $BB12 (ARG / FAC)
    Multiply10, Divide10,   // $BAE2, $BAFE
    Compare,      // $BC5B: A = the sign of FAC minus the number at A/Y
    Sign,         // $BC2B: A = -1, 0 or 1
    Sgn, Abs, Int,          // $BC39, $BC58, $BCCC
    SignedByte,   // $BC3C: FAC = A as a signed byte
    FromAy,       // $B391 GIVAYF: FAC = A (high), Y (low), signed
    FromY,        // $B3A2 SNGFLT: FAC = Y
    ToAy,         // $B1AA: A (high), Y (low) = FAC, -32768 to 32767
    ToAddress,    // $B7F7 GETADR: $14/$15 = FAC, 0 to 65535
    ToLong,       // $BC9B QINT: $62-$65 = FAC as a 32-bit integer
    ToText,       // $BDDD FOUT: the number as PRINT writes it at $0100, A/Y = $0100
    FromText,     // $BCF3 FIN: the number at TXTPTR, as BASIC reads it
    Sqr, Exp, Log, Sin, Cos, Tan, Atn, Rnd, Power,  // Power: $BF7B, ARG ^ FAC
    // The expression readers, for a program's parameters after SYS: TXTPTR
    // on the text of the BASIC line.
    Evaluate,     // $AD8A FRMNUM, $AD9E FRMEVL: FAC = the expression at TXTPTR
    EvaluateByte, // $B79E GETBYT: X = the expression, 0-255
    NextByte,     // $B79B: CHRGET, then as GETBYT
    CommaByte,    // $B7F1: a comma, then as GETBYT
    AddressAndByte, // $B7EB: $14/$15 = an address, a comma, X = a byte
    CheckComma,   // $AEFD
    CheckOpen,    // $AEFA
    CheckClose,   // $AEF7
    CheckChar,    // $AEFF: the character A
};

Outcome Float(RomCall& c, FloatOp op);

}  // namespace basic

}  // namespace korpel::emulation
