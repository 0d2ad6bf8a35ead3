#include "emulation/basic_routines.h"

#include <string>
#include <vector>

#include <algorithm>
#include <optional>

#include "c64/basic_program.h"
#include "c64/basic_tokens.h"
#include "emulation/c64_machine.h"
#include "emulation/rom_call.h"
#include "emulation/rom_routines.h"

namespace korpel::emulation::basic {

namespace {

constexpr std::uint16_t kTxttab = 0x2B, kVartab = 0x2D, kArytab = 0x2F, kStrend = 0x31, kFretop = 0x33,
                        kMemsiz = 0x37, kTxtptr = 0x7A, kBuffer = 0x0200;
// The longest line the input buffer takes ($A560: 88 characters).
constexpr unsigned kLongestLine = 89;

}  // namespace

std::string ErrorName(unsigned number) {
    static const char* const kNames[] = {"TOO MANY FILES", "FILE OPEN", "FILE NOT OPEN", "FILE NOT FOUND",
                                         "DEVICE NOT PRESENT", "NOT INPUT FILE", "NOT OUTPUT FILE",
                                         "MISSING FILE NAME", "ILLEGAL DEVICE NUMBER", "NEXT WITHOUT FOR", "SYNTAX",
                                         "RETURN WITHOUT GOSUB", "OUT OF DATA", "ILLEGAL QUANTITY", "OVERFLOW",
                                         "OUT OF MEMORY", "UNDEF'D STATEMENT", "BAD SUBSCRIPT", "REDIM'D ARRAY",
                                         "DIVISION BY ZERO", "ILLEGAL DIRECT", "TYPE MISMATCH", "STRING TOO LONG",
                                         "FILE DATA", "FORMULA TOO COMPLEX", "CAN'T CONTINUE", "UNDEF'D FUNCTION",
                                         "VERIFY", "LOAD", "BREAK"};
    if (number >= 1 && number <= 30) return kNames[number - 1];
    return "ERROR " + std::to_string(number);
}

Outcome Run(RomCall& c, const char* name) {
    // RUN of the program at the start of BASIC: its SYS, as BASIC would
    // reach it, with SYS's return into BASIC on the stack.
    if (c.m.FollowsBasic()) {
        const std::uint16_t start = c.Word(kTxttab);
        std::vector<std::uint8_t> text;
        for (std::uint32_t at = start; at < 0xA000 && text.size() < 0x9800; ++at) text.push_back(c.m.Ram()[at]);
        const c64::BasicProgram program = c64::ParseBasicProgram(text, start, start);
        if (program.sys) {
            ResetTextPointer(c);
            ClearVariables(c);
            const std::uint16_t back = kSysReturn - 1;
            c.Push(static_cast<std::uint8_t>(back >> 8));
            c.Push(static_cast<std::uint8_t>(back));
            c.r.pc = *program.sys;
            return Outcome::Jumped;
        }
    }
    c.m.Stop(StopKind::BasicRun, c.r.pc, name);
    return Outcome::Stopped;
}

void ResetTextPointer(RomCall& c) { c.PokeWord(kTxtptr, static_cast<std::uint16_t>(c.Word(kTxttab) - 1)); }

void ClearVariables(RomCall& c) {
    const std::uint16_t end = c.Word(kVartab);
    c.PokeWord(kArytab, end);
    c.PokeWord(kStrend, end);
    c.PokeWord(kFretop, c.Word(kMemsiz));
}

void Relink(RomCall& c) {
    // From ($2B) on: each line whose link's high byte is non-zero gets
    // the address after its $00, looked for from the fifth byte on.
    std::uint16_t line = c.Word(kTxttab);
    for (int lines = 0; lines < 0x4000 && c.Peek(static_cast<std::uint16_t>(line + 1)) != 0; ++lines) {
        std::uint16_t at = static_cast<std::uint16_t>(line + 4);
        int steps = 0;
        while (c.Peek(at) != 0 && steps++ < 0x10000) at = static_cast<std::uint16_t>(at + 1);
        const std::uint16_t next = static_cast<std::uint16_t>(at + 1);
        c.PokeWord(line, next);
        if (next <= line) break;
        line = next;
    }
}

void SetVectors(RomCall& c) {
    // The table at $E447: error, main loop, tokeniser, LIST, statement, expression.
    const std::uint16_t vectors[6] = {0xE38B, 0xA483, 0xA57C, 0xA71A, 0xA7E4, 0xAE86};
    for (int i = 0; i < 6; ++i) c.PokeWord(static_cast<std::uint16_t>(0x0300 + 2 * i), vectors[i]);
}

void PrintCharacter(RomCall& c, std::uint8_t petscii) {
    const std::uint8_t a = c.r.a;
    c.r.a = petscii;
    kernal::Chrout(c);
    c.r.a = a;
}

void PrintReturn(RomCall& c) {
    PrintCharacter(c, 0x0D);
    if (c.Peek(0x13) & 0x80) PrintCharacter(c, 0x0A);
}

void PrintString(RomCall& c, std::uint16_t at) {
    // The string ends at a $00 or a quote, 255 characters at most ($B487).
    for (int n = 0; n < 255; ++n, at = static_cast<std::uint16_t>(at + 1)) {
        const std::uint8_t ch = c.Peek(at);
        if (ch == 0 || ch == 0x22) break;
        PrintCharacter(c, ch);
    }
}

void PrintNumber(RomCall& c, std::uint16_t n) {
    for (const char ch : std::to_string(n)) PrintCharacter(c, static_cast<std::uint8_t>(ch));
}

Outcome InputLine(RomCall& c) {
    // CHRIN until RETURN, each character into the buffer; X keeps the place
    // between calls, as in the ROM's loop. The model's own return address
    // $A564 brings each character back here.
    if (c.r.pc == 0xA560) c.r.x = 0;
    if (c.r.pc == 0xA565) {
        const std::uint8_t ch = c.r.a;
        if (ch == 0x0D) {
            // $AACA: the line ended, RETURN printed on the default channel.
            c.Poke(static_cast<std::uint16_t>(kBuffer + c.r.x), 0);
            const std::uint8_t x = 0xFF;
            c.r.a = 0;
            if (c.Peek(0x13) == 0) {
                PrintReturn(c);
                c.r.a = 0x0D ^ 0xFF;
            }
            c.r.x = x;
            c.r.y = 0x01;
            return Outcome::Return;
        }
        if (c.r.x < kLongestLine - 1) {
            c.Poke(static_cast<std::uint16_t>(kBuffer + c.r.x), ch);
            c.r.x = static_cast<std::uint8_t>(c.r.x + 1);
        }
    }
    const std::uint16_t back = 0xA564;
    c.Push(static_cast<std::uint8_t>(back >> 8));
    c.Push(static_cast<std::uint8_t>(back));
    c.r.pc = c.Word(0x0324);
    return Outcome::Jumped;
}

}  // namespace korpel::emulation::basic

namespace korpel::emulation::basic {

namespace {

constexpr std::uint16_t kLineNumber = 0x39;
// Where a typed line lives while it runs.
constexpr std::uint16_t kInputBuffer = 0x0200, kInputEnd = 0x0259;
constexpr std::uint8_t kEndToken = 0x80, kRunToken = 0x8A, kRemToken = 0x8F, kDataToken = 0x83, kLoadToken = 0x93,
                       kPokeToken = 0x97, kPrintToken = 0x99, kClrToken = 0x9C, kSysToken = 0x9E, kNewToken = 0xA2;

// BASIC's tokeniser ($A579) on the line at $0200: outside quotes each
// keyword, the first in the table's order that fits, becomes its token;
// after REM the rest and after DATA the statement stay as typed.
void Crunch(RomCall& c) {
    std::vector<std::uint8_t> line;
    for (std::uint16_t at = kInputBuffer; at < kInputEnd && c.Peek(at) != 0; ++at) line.push_back(c.Peek(at));
    std::vector<std::uint8_t> out;
    bool quoted = false, data = false, rem = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::uint8_t ch = line[i];
        if (rem || quoted || (data && ch != ':') || ch == ' ' || (ch >= '0' && ch <= '9')) {
            if (ch == '"') quoted = !quoted;
            out.push_back(ch);
            ++i;
            continue;
        }
        if (ch == '"') quoted = true;
        data = false;
        if (ch == '?') {
            out.push_back(kPrintToken);
            ++i;
            continue;
        }
        std::uint8_t token = 0;
        std::size_t length = 0;
        for (int t = c64::kFirstToken; t <= c64::kLastToken && !token; ++t) {
            const char* keyword = c64::BasicKeyword(static_cast<std::uint8_t>(t));
            const std::size_t n = std::char_traits<char>::length(keyword);
            if (i + n <= line.size() && std::equal(keyword, keyword + n, line.begin() + static_cast<std::ptrdiff_t>(i))) {
                token = static_cast<std::uint8_t>(t);
                length = n;
            }
        }
        if (token) {
            out.push_back(token);
            i += length;
            rem = token == kRemToken;
            data = token == kDataToken;
        } else {
            out.push_back(ch);
            ++i;
        }
    }
    out.push_back(0);
    for (std::size_t i = 0; i < out.size() && kInputBuffer + i < kInputEnd; ++i)
        c.Poke(static_cast<std::uint16_t>(kInputBuffer + i), out[i]);
}

// The statement's text from `at` to its ':' or $00 (outside quotes); `end`
// is where that stops.
std::vector<std::uint8_t> Statement(RomCall& c, std::uint16_t at, std::uint16_t& end) {
    std::vector<std::uint8_t> text;
    bool quoted = false;
    for (; text.size() < 256; at = static_cast<std::uint16_t>(at + 1)) {
        const std::uint8_t ch = c.Peek(at);
        if (ch == 0 || (ch == ':' && !quoted)) break;
        if (ch == '"') quoted = !quoted;
        text.push_back(ch);
    }
    end = at;
    return text;
}

// Arguments split at the commas outside quotes and parentheses.
std::vector<std::vector<std::uint8_t>> Arguments(const std::vector<std::uint8_t>& text) {
    std::vector<std::vector<std::uint8_t>> parts(1);
    int depth = 0;
    bool quoted = false;
    for (const std::uint8_t ch : text) {
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == '(') ++depth;
        if (!quoted && ch == ')') --depth;
        if (!quoted && depth == 0 && ch == ',') {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(ch);
    }
    return parts;
}

std::optional<std::uint16_t> Number(RomCall& c, const std::vector<std::uint8_t>& text) {
    return c64::SysArgument(text, c.Word(kTxttab));
}

void PrintText(RomCall& c, const char* text) {
    for (const char* p = text; *p; ++p) PrintCharacter(c, static_cast<std::uint8_t>(*p));
}

Outcome Unrun(RomCall& c, std::uint8_t token) {
    const char* keyword = c64::BasicKeyword(token);
    c.m.Stop(StopKind::UnmodelledRom, 0xA7E4, std::string("BASIC's ") + (keyword ? keyword : "LET") + " typed");
    return Outcome::Stopped;
}

Outcome ToReady(RomCall& c) {
    c.r.pc = 0xA474;
    return Outcome::Jumped;
}

// BASIC's LOAD typed: "NAME"[,DEVICE[,SECONDARY]], the device 1 unless
// given; loaded, BASIC's end of program is where it ended, READY.
Outcome DirectLoad(RomCall& c, const std::vector<std::uint8_t>& text) {
    const auto args = Arguments(text);
    std::vector<std::uint8_t> name;
    std::size_t i = 0;
    const std::vector<std::uint8_t>& first = args[0];
    while (i < first.size() && first[i] == ' ') ++i;
    if (i < first.size() && first[i] == '"') {
        for (++i; i < first.size() && first[i] != '"'; ++i) name.push_back(first[i]);
    } else if (i < first.size()) {
        return Unrun(c, kLoadToken);  // a name from a variable
    }
    std::uint16_t device = 1, secondary = 0;
    if (args.size() > 1) {
        const auto d = Number(c, args[1]);
        if (!d) return Unrun(c, kLoadToken);
        device = *d;
    }
    if (args.size() > 2) {
        const auto s = Number(c, args[2]);
        if (!s) return Unrun(c, kLoadToken);
        secondary = *s;
    }
    // The name where SETNAM finds it: in the input buffer past the line.
    const std::uint16_t at = 0x0259 - 1 - static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 16));
    for (std::size_t n = 0; n < name.size() && n < 16; ++n) c.Poke(static_cast<std::uint16_t>(at + n), name[n]);
    c.Poke(0xB7, static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 16)));
    c.PokeWord(0xBB, at);
    c.Poke(0xB8, 0);
    c.Poke(0xBA, static_cast<std::uint8_t>(device));
    c.Poke(0xB9, static_cast<std::uint8_t>(secondary));
    c.Poke(0x93, 0);
    c.PokeWord(0xC3, c.Word(kTxttab));
    c.r.a = 0;
    const Outcome loaded = kernal::Load(c);
    if (loaded == Outcome::Stopped) return loaded;
    static const char* const kErrors[10] = {"BREAK", "TOO MANY FILES", "FILE OPEN", "FILE NOT OPEN", "FILE NOT FOUND",
                                            "DEVICE NOT PRESENT", "NOT INPUT FILE", "NOT OUTPUT FILE",
                                            "MISSING FILE NAME", "ILLEGAL DEVICE NUMBER"};
    if (c.Carry() || (c.Peek(0x90) & 0xBF)) {
        PrintCharacter(c, 0x0D);
        PrintCharacter(c, '?');
        PrintText(c, c.Carry() && c.r.a < 10 ? kErrors[c.r.a] : "LOAD");
        PrintText(c, "  ERROR");
        return ToReady(c);
    }
    c.PokeWord(kVartab, static_cast<std::uint16_t>(c.r.x | c.r.y << 8));
    Relink(c);
    ClearVariables(c);
    return ToReady(c);
}

// The statements of the typed line from TXTPTR on, until one leaves BASIC.
Outcome RunStatements(RomCall& c) {
    std::uint16_t at = static_cast<std::uint16_t>(c.Word(kTxtptr) + 1);
    for (int statements = 0; statements < 100; ++statements) {
        while (c.Peek(at) == ' ' || c.Peek(at) == ':') at = static_cast<std::uint16_t>(at + 1);
        const std::uint8_t token = c.Peek(at);
        if (token == 0 || token == kRemToken || token == kEndToken) return ToReady(c);
        std::uint16_t end = 0;
        const std::vector<std::uint8_t> text = Statement(c, static_cast<std::uint16_t>(at + 1), end);
        c.PokeWord(kTxtptr, end);
        switch (token) {
            case kRunToken: return Run(c, "RUN");
            case kSysToken: {
                const auto target = Number(c, text);
                if (!target) return Unrun(c, token);
                const std::uint16_t back = kSysReturn - 1;
                c.Push(static_cast<std::uint8_t>(back >> 8));
                c.Push(static_cast<std::uint8_t>(back));
                c.r.pc = *target;
                return Outcome::Jumped;
            }
            case kLoadToken: return DirectLoad(c, text);
            case kPokeToken: {
                const auto args = Arguments(text);
                const auto address = args.size() == 2 ? Number(c, args[0]) : std::nullopt;
                const auto value = args.size() == 2 ? Number(c, args[1]) : std::nullopt;
                if (!address || !value || *value > 255) return Unrun(c, token);
                c.Poke(*address, static_cast<std::uint8_t>(*value));
                break;
            }
            case kNewToken:
                c.PokeWord(c.Word(kTxttab), 0);
                c.PokeWord(kVartab, static_cast<std::uint16_t>(c.Word(kTxttab) + 2));
                ClearVariables(c);
                break;
            case kClrToken: ClearVariables(c); break;
            default: return Unrun(c, token);
        }
        at = end;
    }
    return ToReady(c);
}

bool KeysWait(RomCall& c) { return c.Peek(0xC6) != 0 || c.m.Keys().Queued() != 0; }

}  // namespace

Outcome Ready(RomCall& c, const char* name) {
    if (!c.m.FollowsBasic()) {
        c.m.Stop(StopKind::RomRoutine, c.r.pc, name);
        return Outcome::Stopped;
    }
    PrintText(c, "\rREADY.\r");
    c.Poke(0x9D, 0x80);  // direct mode: the KERNAL's messages on
    c.Poke(kLineNumber + 1, 0xFF);
    c.r.pc = 0xA480;
    return Outcome::Jumped;
}

Outcome InputDirect(RomCall& c, const char* name) {
    if (!c.m.FollowsBasic() || !KeysWait(c)) {
        c.m.Stop(StopKind::RomRoutine, 0xA474, c.m.FollowsBasic() ? "BASIC's READY" : name);
        return Outcome::Stopped;
    }
    const std::uint16_t back = 0xA485;
    c.Push(static_cast<std::uint8_t>(back >> 8));
    c.Push(static_cast<std::uint8_t>(back));
    c.r.pc = 0xA560;
    return Outcome::Jumped;
}

Outcome ExecuteDirect(RomCall& c) {
    Crunch(c);
    c.PokeWord(kTxtptr, kInputBuffer - 1);
    c.Poke(kLineNumber + 1, 0xFF);
    return RunStatements(c);
}

bool GoesOn(RomCall& c) {
    const std::uint16_t txtptr = c.Word(kTxtptr);
    if (txtptr >= kInputBuffer && txtptr < kInputEnd && c.Peek(static_cast<std::uint16_t>(kLineNumber + 1)) == 0xFF) {
        RunStatements(c);
        return true;
    }
    if (!KeysWait(c)) return false;
    ToReady(c);
    return true;
}

void PutChrget(C64Machine& machine) {
    // CHRGET ($0073): TXTPTR one on, then CHRGOT ($0079): the byte there,
    // spaces skipped; carry clear for a digit, Z set for $00 and ':'.
    const std::uint8_t code[24] = {
        0xE6, 0x7A, 0xD0, 0x02, 0xE6, 0x7B,  // $0073 INC $7A, BNE +2, INC $7B
        0xAD, 0x00, 0x02,                    // $0079 LDA TXTPTR
        0xC9, 0x3A, 0xB0, 0x0A,              // $007C CMP #':', BCS $008A
        0xC9, 0x20, 0xF0, 0xEF,              // $0080 CMP #' ', BEQ $0073
        0xC9, 0x30,                          // $0084 CMP #'0': carry set for a digit
        0x2A, 0x49, 0x01, 0x6A,              // $0086 ROL, EOR #1, ROR: the carry turned round
        0x60,                                // $008A RTS
    };
    std::copy(std::begin(code), std::end(code), machine.RamData() + 0x73);
    // BASIC's other start-up values ($E3BF): the JMP before the function
    // vector, USR's vector, the RND seed, the string stack.
    std::uint8_t* r = machine.RamData();
    r[0x54] = 0x4C;
    r[0x0310] = 0x4C;
    r[0x0311] = 0x48;
    r[0x0312] = 0xB2;
    r[0x05] = 0x91;
    r[0x06] = 0xB3;
    r[0x03] = 0xAA;
    r[0x04] = 0xB1;
    const std::uint8_t seed[5] = {0x80, 0x4F, 0xC7, 0x52, 0x58};
    std::copy(std::begin(seed), std::end(seed), r + 0x8B);
    r[0x53] = 3;
    r[0x16] = 0x19;
    r[0x3A] = 0xFF;
}

void SetTextPointerAtSys(C64Machine& machine) {
    const auto ram = machine.Ram();
    const std::uint16_t start = static_cast<std::uint16_t>(ram[kTxttab] | ram[kTxttab + 1] << 8);
    if (start >= 0xA000) return;
    const c64::BasicProgram program = c64::ParseBasicProgram(ram.subspan(start, 0xA000 - start), start, start);
    if (!program.sys || program.sysLine >= program.lines.size()) return;
    const c64::BasicLine& line = program.lines[program.sysLine];
    std::uint32_t at = start + static_cast<std::uint32_t>(line.offset) + 4;
    const std::uint32_t end = at + line.length - 5;
    bool quoted = false;
    while (at < end && !(ram[at] == c64::kSysToken && !quoted)) {
        if (ram[at] == '"') quoted = !quoted;
        ++at;
    }
    if (at >= end) return;
    // The SYS's expression ends at a ',' (a program's parameters), ':' or
    // the line's end, outside quotes and brackets.
    int depth = 0;
    for (++at; at < end && ram[at] != 0; ++at) {
        const std::uint8_t ch = ram[at];
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (depth <= 0 && (ch == ',' || ch == ':')) break;
    }
    machine.RamData()[kTxtptr] = static_cast<std::uint8_t>(at);
    machine.RamData()[kTxtptr + 1] = static_cast<std::uint8_t>(at >> 8);
    machine.RamData()[kLineNumber] = static_cast<std::uint8_t>(line.number);
    machine.RamData()[kLineNumber + 1] = static_cast<std::uint8_t>(line.number >> 8);
}

}  // namespace korpel::emulation::basic
