#include "emulation/basic_routines.h"

#include <string>
#include <vector>

#include "c64/basic_program.h"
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

Outcome Run(RomCall& c, const char* name) {
    // RUN of the program at the start of BASIC: its SYS, as BASIC would
    // reach it, with SYS's return into BASIC on the stack.
    if (c.m.FollowsBasic()) {
        const std::uint16_t start = c.Word(kTxttab);
        std::vector<std::uint8_t> text;
        for (std::uint32_t at = start; at < 0xA000 && text.size() < 0x9800; ++at) text.push_back(c.m.Ram()[at]);
        const c64::BasicProgram program = c64::ParseBasicProgram(text, start);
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
            c.Poke(static_cast<std::uint16_t>(kBuffer + c.r.x), 0);
            c.r.x = 0xFF;
            c.r.y = 0x01;
            c.r.a = 0;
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
