#include "c64/basic_keywords.h"

namespace korpel::c64 {

namespace {

// BASIC V2's keywords in token order from $80, as the C64 BASIC ROM's
// keyword table at $A09E holds them (the same list as the reserved-word
// lists RESLST of Commodore's BASIC sources in github.com/mist64/cbmsrc).
// The ROM spells the power operator $AE with PETSCII's up arrow, written
// here as '^' as ReadablePetscii writes that character.
constexpr const char* kV2[] = {
    "END",  "FOR",   "NEXT",   "DATA", "INPUT#", "INPUT", "DIM",  "READ",    // $80
    "LET",  "GOTO",  "RUN",    "IF",   "RESTORE", "GOSUB", "RETURN", "REM",  // $88
    "STOP", "ON",    "WAIT",   "LOAD", "SAVE",   "VERIFY", "DEF", "POKE",    // $90
    "PRINT#", "PRINT", "CONT", "LIST", "CLR",    "CMD",   "SYS",  "OPEN",    // $98
    "CLOSE", "GET",  "NEW",    "TAB(", "TO",     "FN",    "SPC(", "THEN",    // $A0
    "NOT",  "STEP",  "+",      "-",    "*",      "/",     "^",    "AND",     // $A8
    "OR",   ">",     "=",      "<",    "SGN",    "INT",   "ABS",  "USR",     // $B0
    "FRE",  "POS",   "SQR",    "RND",  "LOG",    "EXP",   "COS",  "SIN",     // $B8
    "TAN",  "ATN",   "PEEK",   "LEN",  "STR$",   "VAL",   "ASC",  "CHR$",    // $C0
    "LEFT$", "RIGHT$", "MID$", "GO",                                         // $C8
};

// PET BASIC 4.0's disk commands from $CC, in the order of the statement
// dispatch table of Commodore's BASIC 4 source (cbmsrc
// BASIC_PET_V4_REC/tokens: CONCAT ... SCRATC, then DCAT again for
// DIRECTORY), spelled as the keywords are typed.
constexpr const char* kV4[] = {
    "CONCAT", "DOPEN",  "DCLOSE",  "RECORD", "HEADER",  "COLLECT", "BACKUP", "COPY",  // $CC
    "APPEND", "DSAVE",  "DLOAD",   "CATALOG", "RENAME", "SCRATCH", "DIRECTORY",       // $D4
};

// BASIC 3.5's keywords from $CC, as the reserved-word list RESLST of
// Commodore's Plus/4 BASIC source (cbmsrc BASIC_TED/tokens1.src) goes on
// after GO; $FE is an escape token that 3.5 gives no keywords.
constexpr const char* kV35[] = {
    "RGR",     "RCLR",    "RLUM",     "JOY",     "RDOT",    "DEC",      "HEX$",     "ERR$",    // $CC
    "INSTR",   "ELSE",    "RESUME",   "TRAP",    "TRON",    "TROFF",    "SOUND",    "VOL",     // $D4
    "AUTO",    "PUDEF",   "GRAPHIC",  "PAINT",   "CHAR",    "BOX",      "CIRCLE",   "GSHAPE",  // $DC
    "SSHAPE",  "DRAW",    "LOCATE",   "COLOR",   "SCNCLR",  "SCALE",    "HELP",     "DO",      // $E4
    "LOOP",    "EXIT",    "DIRECTORY", "DSAVE",  "DLOAD",   "HEADER",   "SCRATCH",  "COLLECT", // $EC
    "COPY",    "RENAME",  "BACKUP",   "DELETE",  "RENUMBER", "KEY",     "MONITOR",  "USING",   // $F4
    "UNTIL",   "WHILE",                                                                        // $FC
};

// BASIC 7.0 (C128): the one-byte tokens are 3.5's but for $CE, which leads
// the two-byte function tokens; $FE leads the two-byte command tokens. Both
// lists as Commodore's C128 BASIC source has them (cbmsrc
// BASIC_C128_04/tokens1.src and tokens2.src), numbered from 2; $FE $20 and
// $FE $22 are deliberately left without a keyword there (a blank and a
// quote), as are the numbers past each list.
constexpr int kFirstEscape = 2;
constexpr std::uint8_t kFunctionEscape = 0xCE, kCommandEscape = 0xFE;
constexpr const char* kV70Functions[] = {
    "POT", "BUMP", "PEN", "RSPPOS", "RSPRITE", "RSPCOLOR", "XOR", "RWINDOW", "POINTER",  // $CE $02-$0A
};
constexpr const char* kV70Commands[] = {
    "BANK",    "FILTER", "PLAY",   "TEMPO",   "MOVSPR", "SPRITE",   "SPRCOLOR", "RREG",    // $FE $02-$09
    "ENVELOPE", "SLEEP", "CATALOG", "DOPEN",  "APPEND", "DCLOSE",   "BSAVE",    "BLOAD",   // $0A-$11
    "RECORD",  "CONCAT", "DVERIFY", "DCLEAR", "SPRSAV", "COLLISION", "BEGIN",   "BEND",    // $12-$19
    "WINDOW",  "BOOT",   "WIDTH",  "SPRDEF",  "QUIT",   "STASH",    nullptr,    "FETCH",   // $1A-$21
    nullptr,   "SWAP",   "OFF",    "FAST",    "SLOW",                                      // $22-$26
};

template <std::size_t N>
const char* Pick(const char* const (&list)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? list[index] : nullptr;
}

}  // namespace

std::uint8_t LastToken(BasicVersion version) {
    switch (version) {
        case BasicVersion::V2: return 0xCB;
        case BasicVersion::V4: return 0xDA;
        case BasicVersion::V35:
        case BasicVersion::V70: return 0xFD;
    }
    return 0xCB;
}

const char* KeywordAt(BasicVersion version, std::span<const std::uint8_t> text, std::size_t& length) {
    length = 1;
    if (text.empty() || text[0] < 0x80) return nullptr;
    const int token = text[0];
    if (version == BasicVersion::V70 && (token == kFunctionEscape || token == kCommandEscape)) {
        if (text.size() < 2) return nullptr;
        length = 2;
        const int index = text[1] - kFirstEscape;
        const char* keyword = token == kFunctionEscape ? Pick(kV70Functions, index) : Pick(kV70Commands, index);
        if (keyword == nullptr) length = 1;
        return keyword;
    }
    if (token <= 0xCB) return kV2[token - 0x80];
    switch (version) {
        case BasicVersion::V2: return nullptr;
        case BasicVersion::V4: return Pick(kV4, token - 0xCC);
        case BasicVersion::V35:
        case BasicVersion::V70: return Pick(kV35, token - 0xCC);
    }
    return nullptr;
}

}  // namespace korpel::c64
