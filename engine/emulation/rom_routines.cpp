#include "emulation/rom_routines.h"

#include <algorithm>
#include <string>

#include "emulation/c64_machine.h"

namespace korpel::emulation {

namespace {

// The ROM entries the model stands in for. Addresses and what each routine
// does: the Commodore 64 Programmer's Reference Guide's KERNAL chapter, Lee
// Davison's commented disassembly of KERNAL 901227-03 and BASIC V2 (via
// mist64/c64ref), Mapping the Commodore 64; the default vectors from the
// ROM's table at $FD30. Ordered by address.
constexpr RomRoutine kRoutines[] = {
    {0xA474, "BASIC's READY", RomAction::Stops},
    {0xA483, "BASIC's main loop", RomAction::Stops},
    {0xA533, "LINKPRG", RomAction::Linkprg},
    {0xA659, "CLR", RomAction::ClrTxtptr},
    {0xA65E, "CLR", RomAction::Clr},
    {0xA660, "CLR", RomAction::Clr},
    {0xA68E, "TXTPTR reset", RomAction::Txtptr},
    {0xA7AE, "BASIC's interpreter loop", RomAction::BasicRun},
    {0xA871, "RUN", RomAction::BasicRun},
    {0xAB1E, "STROUT", RomAction::Strout},
    {0xBDCD, "LINPRT", RomAction::Linprt},
    {0xE147, "SYS", RomAction::SysReturn},
    {0xE37B, "BASIC's warm start", RomAction::Stops},
    {0xE394, "BASIC's cold start", RomAction::Stops},
    {0xEA31, "the IRQ handler", RomAction::IrqDefault},
    {0xEA7E, "the IRQ handler's end", RomAction::IrqAck},
    {0xEA81, "the IRQ return", RomAction::IrqReturn},
    {0xEA87, "SCNKEY", RomAction::Return},
    {0xF13E, "GETIN", RomAction::Getin},
    {0xF157, "CHRIN", RomAction::Chrin},
    {0xF1CA, "CHROUT", RomAction::Chrout},
    {0xF20E, "CHKIN", RomAction::Return},
    {0xF250, "CHKOUT", RomAction::Return},
    {0xF291, "CLOSE", RomAction::Return},
    {0xF32F, "CLALL", RomAction::Return},
    {0xF333, "CLRCHN", RomAction::Return},
    {0xF34A, "OPEN", RomAction::Stops},
    {0xF4A5, "LOAD", RomAction::Stops},
    {0xF5ED, "SAVE", RomAction::Stops},
    {0xF69B, "UDTIM", RomAction::Udtim},
    {0xF6ED, "STOP", RomAction::StopKey},
    {0xFCE2, "RESET", RomAction::Stops},
    {0xFE43, "the NMI entry", RomAction::NmiEntry},
    {0xFE47, "the NMI handler", RomAction::NmiDefault},
    {0xFE66, "the BRK warm start", RomAction::Stops},
    {0xFEBC, "the NMI return", RomAction::IrqReturn},
    {0xFF48, "the IRQ entry", RomAction::IrqEntry},
    {0xFF81, "CINT", RomAction::Return},
    {0xFF84, "IOINIT", RomAction::Ioinit},
    {0xFF87, "RAMTAS", RomAction::Return},
    {0xFF8A, "RESTOR", RomAction::Restor},
    {0xFF8D, "VECTOR", RomAction::Return},
    {0xFF90, "SETMSG", RomAction::Setmsg},
    {0xFF93, "SECOND", RomAction::Return},
    {0xFF96, "TKSA", RomAction::Return},
    {0xFF99, "MEMTOP", RomAction::Memtop},
    {0xFF9C, "MEMBOT", RomAction::Membot},
    {0xFF9F, "SCNKEY", RomAction::Return},
    {0xFFA2, "SETTMO", RomAction::Return},
    {0xFFA5, "ACPTR", RomAction::Readst},
    {0xFFA8, "CIOUT", RomAction::Return},
    {0xFFAB, "UNTLK", RomAction::Return},
    {0xFFAE, "UNLSN", RomAction::Return},
    {0xFFB1, "LISTEN", RomAction::Return},
    {0xFFB4, "TALK", RomAction::Return},
    {0xFFB7, "READST", RomAction::Readst},
    {0xFFBA, "SETLFS", RomAction::Setlfs},
    {0xFFBD, "SETNAM", RomAction::Setnam},
    {0xFFC0, "OPEN", RomAction::Via, 0x031A},
    {0xFFC3, "CLOSE", RomAction::Via, 0x031C},
    {0xFFC6, "CHKIN", RomAction::Via, 0x031E},
    {0xFFC9, "CHKOUT", RomAction::Via, 0x0320},
    {0xFFCC, "CLRCHN", RomAction::Via, 0x0322},
    {0xFFCF, "CHRIN", RomAction::Via, 0x0324},
    {0xFFD2, "CHROUT", RomAction::Via, 0x0326},
    {0xFFD5, "LOAD", RomAction::Load, 0x0330},
    {0xFFD8, "SAVE", RomAction::Via, 0x0332},
    {0xFFDB, "SETTIM", RomAction::Settim},
    {0xFFDE, "RDTIM", RomAction::Rdtim},
    {0xFFE1, "STOP", RomAction::Via, 0x0328},
    {0xFFE4, "GETIN", RomAction::Via, 0x032A},
    {0xFFE7, "CLALL", RomAction::Via, 0x032C},
    {0xFFEA, "UDTIM", RomAction::Udtim},
    {0xFFED, "SCREEN", RomAction::Screen},
    {0xFFF0, "PLOT", RomAction::Plot},
    {0xFFF3, "IOBASE", RomAction::Iobase},
};

// A modelled routine's time, roughly what the short ones take.
constexpr unsigned kRoutineCycles = 20;

}  // namespace

const std::uint16_t kDefaultVectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                           0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};

const RomRoutine* FindRomRoutine(std::uint16_t address) {
    const auto* end = std::end(kRoutines);
    const auto* it = std::lower_bound(std::begin(kRoutines), end, address,
                                      [](const RomRoutine& r, std::uint16_t a) { return r.address < a; });
    return it != end && it->address == address ? it : nullptr;
}

namespace {

struct Call {
    C64Machine& m;
    CpuRegisters& r;

    std::uint8_t Pull() {
        r.s = static_cast<std::uint8_t>(r.s + 1);
        return m.Read(static_cast<std::uint16_t>(0x100 | r.s));
    }
    void Push(std::uint8_t v) {
        m.Write(static_cast<std::uint16_t>(0x100 | r.s), v);
        r.s = static_cast<std::uint8_t>(r.s - 1);
    }
    std::uint16_t Word(std::uint16_t at) {
        return static_cast<std::uint16_t>(m.Read(at) | m.Read(static_cast<std::uint16_t>(at + 1)) << 8);
    }
    void Poke(std::uint16_t at, std::uint8_t v) { m.Write(at, v); }
    void PokeWord(std::uint16_t at, std::uint16_t v) {
        Poke(at, static_cast<std::uint8_t>(v));
        Poke(static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>(v >> 8));
    }
    void Rts() {
        const std::uint16_t lo = Pull();
        r.pc = static_cast<std::uint16_t>((lo | Pull() << 8) + 1);
    }
    void Rti() {
        r.p = static_cast<std::uint8_t>((Pull() & ~kBreak) | kUnused);
        const std::uint16_t lo = Pull();
        r.pc = static_cast<std::uint16_t>(lo | Pull() << 8);
    }
    void Flag(std::uint8_t flag, bool on) { r.p = static_cast<std::uint8_t>(on ? r.p | flag : r.p & ~flag); }
    void Nz(std::uint8_t v) {
        Flag(kZero, v == 0);
        Flag(kNegative, v & 0x80);
    }
    void Print(std::uint8_t c) { m.Print(c); }
    void Jiffy() {
        for (std::uint16_t at = 0xA2; at >= 0xA0; --at) {
            const std::uint8_t v = static_cast<std::uint8_t>(m.Read(at) + 1);
            Poke(at, v);
            if (v != 0) break;
        }
    }
    void ClearPointers() {
        const std::uint16_t end = Word(0x2D);
        PokeWord(0x2F, end);
        PokeWord(0x31, end);
        PokeWord(0x33, Word(0x37));
    }
    void Relink() {
        // From ($2B) on: each line whose link's high byte is non-zero gets
        // the address after its $00, looked for from the fifth byte on.
        std::uint16_t line = Word(0x2B);
        for (int lines = 0; lines < 0x4000 && m.Read(static_cast<std::uint16_t>(line + 1)) != 0; ++lines) {
            std::uint16_t at = static_cast<std::uint16_t>(line + 4);
            int steps = 0;
            while (m.Read(at) != 0 && steps++ < 0x10000) at = static_cast<std::uint16_t>(at + 1);
            const std::uint16_t next = static_cast<std::uint16_t>(at + 1);
            PokeWord(line, next);
            if (next <= line) break;
            line = next;
        }
    }
};

}  // namespace

bool CallRomRoutine(C64Machine& machine) {
    C64Cpu& cpu = machine.Cpu();
    CpuRegisters& r = cpu.regs;
    const RomRoutine* routine = FindRomRoutine(r.pc);
    if (!routine) return false;
    Call c{machine, r};
    cpu.cycles += kRoutineCycles;
    switch (routine->action) {
        case RomAction::Return: break;
        case RomAction::Via: r.pc = c.Word(routine->vector); return true;
        case RomAction::Load:
            c.Poke(0xC3, r.x);
            c.Poke(0xC4, r.y);
            r.pc = c.Word(routine->vector);
            return true;
        case RomAction::Stops: machine.Stop(StopKind::RomRoutine, r.pc, routine->name); return true;
        case RomAction::BasicRun: machine.Stop(StopKind::BasicRun, r.pc, routine->name); return true;
        case RomAction::SysReturn:
            // Back in BASIC, which waits with interrupts on: a run that
            // waits for interrupts goes on delivering them.
            if (machine.WaitsForInterrupts()) {
                r.p &= static_cast<std::uint8_t>(~kInterrupt);
                cpu.Wait();
                return true;
            }
            machine.Stop(StopKind::Returned, r.pc);
            return true;
        case RomAction::Chrout: c.Print(r.a); c.Flag(kCarry, false); break;
        case RomAction::Chrin: r.a = 0x0D; c.Nz(r.a); c.Flag(kCarry, false); break;
        case RomAction::Getin: r.a = 0; c.Nz(r.a); c.Flag(kCarry, false); break;
        case RomAction::StopKey: r.a = 0xFF; c.Nz(r.a); break;
        case RomAction::Readst: r.a = 0; c.Nz(r.a); break;
        case RomAction::Setlfs: c.Poke(0xB8, r.a); c.Poke(0xBA, r.x); c.Poke(0xB9, r.y); break;
        case RomAction::Setnam: c.Poke(0xB7, r.a); c.Poke(0xBB, r.x); c.Poke(0xBC, r.y); break;
        case RomAction::Setmsg: c.Poke(0x9D, r.a); r.a = c.m.Read(0x90); break;
        case RomAction::Memtop:
        case RomAction::Membot: {
            const std::uint16_t at = routine->action == RomAction::Memtop ? 0x0283 : 0x0281;
            if (r.p & kCarry) {
                r.x = c.m.Read(at);
                r.y = c.m.Read(static_cast<std::uint16_t>(at + 1));
            } else {
                c.Poke(at, r.x);
                c.Poke(static_cast<std::uint16_t>(at + 1), r.y);
            }
            break;
        }
        case RomAction::Screen: r.x = 40; r.y = 25; break;
        case RomAction::Plot:
            if (r.p & kCarry) {
                r.x = c.m.Read(0xD6);
                r.y = c.m.Read(0xD3);
            } else {
                c.Poke(0xD6, r.x);
                c.Poke(0xD3, r.y);
            }
            break;
        case RomAction::Iobase: r.x = 0x00; r.y = 0xDC; break;
        case RomAction::Rdtim: r.a = c.m.Read(0xA2); r.x = c.m.Read(0xA1); r.y = c.m.Read(0xA0); break;
        case RomAction::Settim: c.Poke(0xA2, r.a); c.Poke(0xA1, r.x); c.Poke(0xA0, r.y); break;
        case RomAction::Udtim: c.Jiffy(); break;
        case RomAction::Restor:
            for (int i = 0; i < 16; ++i) c.PokeWord(static_cast<std::uint16_t>(0x0314 + 2 * i), kDefaultVectors[i]);
            break;
        case RomAction::Ioinit:
            c.Poke(0x01, 0xE7);
            c.Poke(0x00, 0x2F);
            break;
        case RomAction::IrqEntry: {
            c.Push(r.a);
            c.Push(r.x);
            c.Push(r.y);
            const std::uint8_t stacked = c.m.Read(static_cast<std::uint16_t>(0x100 | ((r.s + 4) & 0xFF)));
            r.pc = c.Word(stacked & kBreak ? 0x0316 : 0x0314);
            return true;
        }
        case RomAction::NmiEntry: r.p |= kInterrupt; r.pc = c.Word(0x0318); return true;
        case RomAction::NmiDefault: (void)c.m.Read(0xDD0D); c.Rti(); return true;
        case RomAction::IrqDefault:
            c.Jiffy();
            [[fallthrough]];
        case RomAction::IrqAck:
            (void)c.m.Read(0xDC0D);
            [[fallthrough]];
        case RomAction::IrqReturn:
            r.y = c.Pull();
            r.x = c.Pull();
            r.a = c.Pull();
            c.Rti();
            return true;
        case RomAction::ClrTxtptr:
            c.PokeWord(0x7A, static_cast<std::uint16_t>(c.Word(0x2B) - 1));
            c.ClearPointers();
            break;
        case RomAction::Clr: c.ClearPointers(); break;
        case RomAction::Txtptr: c.PokeWord(0x7A, static_cast<std::uint16_t>(c.Word(0x2B) - 1)); break;
        case RomAction::Linkprg: c.Relink(); break;
        case RomAction::Strout: {
            std::uint16_t at = static_cast<std::uint16_t>(r.a | r.y << 8);
            for (int n = 0; n < 0x10000; ++n, at = static_cast<std::uint16_t>(at + 1)) {
                const std::uint8_t ch = c.m.Read(at);
                if (ch == 0) break;
                c.Print(ch);
            }
            break;
        }
        case RomAction::Linprt: {
            for (char ch : std::to_string(r.a << 8 | r.x)) c.Print(static_cast<std::uint8_t>(ch));
            break;
        }
    }
    c.Rts();
    return true;
}

}  // namespace korpel::emulation
