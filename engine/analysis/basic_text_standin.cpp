// Temporary until the BASIC token table arrives.
#include "basic_text.h"

namespace korpel::analysis {

namespace {
constexpr const char* kTokens[] = {
    "END", "FOR", "NEXT", "DATA", "INPUT#", "INPUT", "DIM", "READ", "LET", "GOTO", "RUN", "IF", "RESTORE",
    "GOSUB", "RETURN", "REM", "STOP", "ON", "WAIT", "LOAD", "SAVE", "VERIFY", "DEF", "POKE", "PRINT#", "PRINT",
    "CONT", "LIST", "CLR", "CMD", "SYS", "OPEN", "CLOSE", "GET", "NEW", "TAB(", "TO", "FN", "SPC(", "THEN",
    "NOT", "STEP", "+", "-", "*", "/", "^", "AND", "OR", ">", "=", "<", "SGN", "INT", "ABS", "USR", "FRE",
    "POS", "SQR", "RND", "LOG", "EXP", "COS", "SIN", "TAN", "ATN", "PEEK", "LEN", "STR$", "VAL", "ASC",
    "CHR$", "LEFT$", "RIGHT$", "MID$", "GO"};
}

char ReadablePetscii(std::uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x5B) return static_cast<char>(byte);
    if (byte == 0x5D) return ']';
    if (byte >= 0xC1 && byte <= 0xDA) return static_cast<char>(byte - 0xC1 + 'a');
    return 0;
}

std::string BasicLineText(std::span<const std::uint8_t> text) {
    std::string out;
    bool quoted = false;
    for (std::uint8_t b : text) {
        if (b == '"') quoted = !quoted;
        if (!quoted && b >= 0x80 && b <= 0xCB) {
            out += kTokens[b - 0x80];
        } else {
            const char c = ReadablePetscii(b);
            out += c ? c : '.';
        }
    }
    return out;
}

}  // namespace korpel::analysis
