#include "emulation/c64_machine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "emulation/basic_routines.h"
#include "emulation/disk_drive.h"
#include "emulation/rom_call.h"
#include "emulation/rom_routines.h"
#include "emulation/screen_editor.h"

namespace korpel::emulation {

namespace {

constexpr std::size_t kBasicSize = 0x2000, kKernalSize = 0x2000, kCharSize = 0x1000;
// The model's ROM reads as a JAM opcode wherever no vector stands, so that
// running into ROM reaches C64Machine::Jam, which stands in for the
// routine there; nothing in RAM pays for it.
constexpr std::uint8_t kRomFill = 0x02;

std::uint8_t* Zeroed(std::size_t size) {
    void* p = std::calloc(size, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(p);
}

void PutWord(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

C64Machine::C64Machine()
    : memory_(Zeroed(3 * 0x10000)),
      ram_(memory_.get()),
      written_(memory_.get() + 0x10000),
      marks_(memory_.get() + 2 * 0x10000),
      basicRom_(new std::uint8_t[kBasicSize]),
      kernalRom_(new std::uint8_t[kKernalSize]),
      charRom_(new std::uint8_t[kCharSize]),
      cpu_(*this) {
    std::memset(basicRom_.get(), kRomFill, kBasicSize);
    std::memset(kernalRom_.get(), kRomFill, kKernalSize);
    std::memset(charRom_.get(), 0, kCharSize);
    // BASIC's cold and warm start vectors at $A000/$A002; the 6510's NMI,
    // RESET and IRQ vectors at $FFFA-$FFFF (the ROM listing's values).
    PutWord(basicRom_.get() + 0, 0xE394);
    PutWord(basicRom_.get() + 2, 0xE37B);
    kernalRom_[0x1F80] = 0x03;  // $FF80: the KERNAL's version, 901227-03
    PutWord(kernalRom_.get() + 0x1FFA, 0xFE43);
    PutWord(kernalRom_.get() + 0x1FFC, 0xFCE2);
    PutWord(kernalRom_.get() + 0x1FFE, 0xFF48);
    Reset();
}

void C64Machine::Reset() {
    if (memoryUsed_) {
        std::memset(ram_, 0, 0x10000);
        std::memset(written_, 0, 0x10000);
        memoryUsed_ = false;
    }
    fresh_ = 0;
    ClearMarks();
    vic_.fill(0);
    sid_.fill(0);
    colour_.fill(0x0E);
    printed_.clear();
    printedCut_ = false;
    cia1_ = Cia();
    cia2_ = Cia();
    raster_ = VicRaster();
    nmiLow_ = false;
    cpu_.regs = CpuRegisters();
    cpu_.regs.p = kUnused;  // SYS loads P from $030F, 0 after start-up
    cpu_.cycles = 0;
    cpu_.irqLine = 0;
    cpu_.nmiEdge = false;

    std::uint8_t* r = ram_;
    memoryUsed_ = true;  // the start-up state below, then the run
    for (int i = 0; i < 16; ++i) PutWord(r + 0x0314 + 2 * i, kDefaultVectors[i]);
    PutWord(r + 0x0302, 0xA483);  // IMAIN
    PutWord(r + 0x2B, 0x0801);    // TXTTAB
    PutWord(r + 0x2D, 0x0803);    // VARTAB, ARYTAB, STREND: an empty program
    PutWord(r + 0x2F, 0x0803);
    PutWord(r + 0x31, 0x0803);
    PutWord(r + 0x33, 0xA000);    // FRETOP, MEMSIZ
    PutWord(r + 0x37, 0xA000);
    PutWord(r + 0x0281, 0x0800);  // MEMBOT, MEMTOP
    PutWord(r + 0x0283, 0xA000);
    r[0x0288] = 0x04;             // HIBASE: the screen at $0400
    r[0x0286] = 0x0E;             // COLOR
    r[0xBA] = 8;                  // the last device
    r[0x02A6] = 1;                // a PAL machine
    vic_[0x11] = 0x1B;
    vic_[0x16] = 0xC8;
    vic_[0x18] = 0x15;
    vic_[0x20] = 0xFE;
    vic_[0x21] = 0xF6;
    raster_.SetCompare(0x037, 0);
    // CIA 1 timer A at 60 Hz interrupting, as the KERNAL sets it.
    cia1_.Write(0x4, 0x25, 0);
    cia1_.Write(0x5, 0x40, 0);
    cia1_.Write(0xD, 0x81, 0);
    cia1_.Write(0xE, 0x11, 0);
    cia2_.Write(0x2, 0x3F, 0);
    cia2_.Write(0x0, 0x97, 0);

    portDirection_ = 0x2F;
    portData_ = 0x37;
    memoryImage_ = false;
    Bank();
    keys_.Reset();
    serial_ = SerialBus();
    if (drive_) drive_->Reset();
    loaded_.clear();
    nextSample_ = 0;
    BootKernal();
}

void C64Machine::BootKernal() {
    // What start-up leaves for a program LOADed and RUN: the keyboard's
    // and the screen editor's variables ($E518), a cleared screen with its
    // line links, the cursor home, the tape buffer pointer, the devices.
    RomCall c{*this, cpu_.regs};
    const CpuRegisters regs = cpu_.regs;
    screen::InitScreen(c);
    basic::SetVectors(c);
    basic::PutChrget(*this);
    c.PokeWord(0xB2, 0x033C);
    c.Poke(0x0282, 0x08);
    cpu_.regs = regs;
    // None of it counts as written by the program's run.
    std::memset(written_, 0, 0x10000);
    fresh_ = 0;
}

void C64Machine::AttachDrive(std::shared_ptr<DiskDrive> drive) {
    drive_ = std::move(drive);
    if (drive_) drive_->Reset();
}

void C64Machine::NoteLoaded(std::vector<std::uint8_t> name, std::uint16_t first, std::uint32_t end) {
    if (loaded_.size() < kLoadedLimit) loaded_.push_back(LoadedFile{std::move(name), first, end});
}

std::uint8_t C64Machine::CiaPortA(int n) const {
    const Cia& cia = n == 1 ? cia1_ : cia2_;
    return static_cast<std::uint8_t>(cia.Register(0) | ~cia.Register(2));
}

void C64Machine::Load(std::uint16_t loadAddress, std::span<const std::uint8_t> body) {
    if (IsMemoryImage(loadAddress, body.size())) {
        memoryImage_ = true;
        std::memcpy(ram_, body.data(), 0x10000);
        // No device can interrupt or be reached: the timers the start-up
        // state runs are stopped, the raster interrupt is off.
        cia1_ = Cia();
        cia2_ = Cia();
        raster_ = VicRaster();
        vic_.fill(0);
        Bank();
        UpdateInterrupts();
        return;
    }
    std::size_t n = std::min<std::size_t>(body.size(), 0x10000u - loadAddress);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t at = loadAddress + static_cast<std::uint32_t>(i);
        if (at < 2)
            WritePort(static_cast<std::uint16_t>(at), body[i]);
        else
            ram_[at] = body[i];
    }
    const std::uint32_t end = std::min<std::uint32_t>(loadAddress + static_cast<std::uint32_t>(n), 0xFFFF);
    PutWord(ram_ + 0x2D, static_cast<std::uint16_t>(end));
    PutWord(ram_ + 0x2F, static_cast<std::uint16_t>(end));
    PutWord(ram_ + 0x31, static_cast<std::uint16_t>(end));
    PutWord(ram_ + 0xAE, static_cast<std::uint16_t>(end));
}

bool C64Machine::RomVisible(std::uint16_t address) const {
    if (memoryImage_) return false;
    const unsigned mode = (portData_ | ~portDirection_) & 7;
    if (address >= 0xE000) return mode & 2;
    if (address >= 0xD000) return address < 0xE000 && (mode & 3) != 0 && !(mode & 4);
    if (address >= 0xA000 && address < 0xC000) return (mode & 3) == 3;
    return false;
}

void C64Machine::Bank() {
    // Banking reads the port lines with their pull-ups: (data OR NOT
    // direction) AND 7 (Mapping the Commodore 64, locations 0-1; the PLA chart).
    const unsigned mode = (portData_ | ~portDirection_) & 7;
    std::uint8_t* r = ram_;
    if (!mapped_) {
        for (int page = 0; page < 256; ++page) {
            readMap_[page] = bankedWrite_[page] = r + page * 256;
            writeMap_[page] = watchedPage_[page] ? nullptr : bankedWrite_[page];
        }
        mapped_ = true;
    }
    // Only $A000-$BFFF, $D000-$DFFF and $E000-$FFFF change with the banking,
    // and a region's pages are mapped again only when it does: decrunchers
    // switch the I/O in and out for every byte.
    const auto region = [&](int first, int last, const std::uint8_t* read, bool io) {
        const std::uint8_t* const wantRead = io ? nullptr : read ? read : r + first * 256;
        std::uint8_t* const wantWrite = io ? nullptr : r + first * 256;
        if (readMap_[first] == wantRead && bankedWrite_[first] == wantWrite) return;
        for (int page = first; page <= last; ++page) {
            const int offset = (page - first) * 256;
            readMap_[page] = io ? nullptr : read ? read + offset : r + page * 256;
            bankedWrite_[page] = io ? nullptr : r + page * 256;
            writeMap_[page] = watchedPage_[page] ? nullptr : bankedWrite_[page];
        }
    };
    if (memoryImage_) {  // RAM everywhere, $0000/$0001 too
        region(0xA0, 0xBF, nullptr, false);
        region(0xD0, 0xDF, nullptr, false);
        region(0xE0, 0xFF, nullptr, false);
        return;
    }
    region(0xA0, 0xBF, (mode & 3) == 3 ? basicRom_.get() : nullptr, false);
    region(0xD0, 0xDF, (mode & 3) != 0 && !(mode & 4) ? charRom_.get() : nullptr, (mode & 3) != 0 && (mode & 4));
    region(0xE0, 0xFF, (mode & 2) ? kernalRom_.get() : nullptr, false);
    // $00 reads the direction, $01 the lines: outputs as written, inputs
    // as pulled (bits 0-2 and 4 high, the motor line bit 5 low).
    r[0] = portDirection_;
    r[1] = static_cast<std::uint8_t>((portData_ & portDirection_) | (~portDirection_ & 0x17));
}

void C64Machine::WritePort(std::uint16_t address, std::uint8_t value) {
    (address == 0 ? portDirection_ : portData_) = value;
    Bank();
}

std::uint8_t C64Machine::VicValue(unsigned reg, std::uint64_t now) const {
    switch (reg) {
        case 0x11: return static_cast<std::uint8_t>((vic_[0x11] & 0x7F) | (VicRaster::Line(now) & 0x100 ? 0x80 : 0));
        case 0x12: return static_cast<std::uint8_t>(VicRaster::Line(now));
        case 0x19: {
            VicRaster raster = raster_;
            raster.Advance(now);
            return static_cast<std::uint8_t>(raster.latch | 0x70 | (raster.Interrupt() ? 0x80 : 0));
        }
        case 0x1A: return static_cast<std::uint8_t>(raster_.enable | 0xF0);
        case 0x1E:
        case 0x1F: return 0;
        default:
            // The colour registers have four bits, $D016 six, $D018
            // seven; the rest read as 1.
            if (reg >= 0x20 && reg < 0x2F) return static_cast<std::uint8_t>(vic_[reg] | 0xF0);
            if (reg == 0x16) return static_cast<std::uint8_t>(vic_[reg] | 0xC0);
            if (reg == 0x18) return static_cast<std::uint8_t>(vic_[reg] | 0x01);
            return reg >= 0x2F ? 0xFF : vic_[reg];
    }
}

std::uint8_t C64Machine::ReadIo(std::uint16_t address) {
    const std::uint64_t now = cpu_.cycles;
    if (address < 0xD400) {
        const unsigned reg = address & 0x3F;
        if (reg == 0x11 || reg == 0x19) raster_.Advance(now);
        return VicValue(reg, now);
    }
    if (address < 0xD800) {
        const unsigned reg = address & 0x1F;
        if (reg == 0x1B || reg == 0x1C) {
            randomState_ = randomState_ * 1103515245u + 12345u;
            return static_cast<std::uint8_t>(randomState_ >> 16);
        }
        return sid_[reg];
    }
    if (address < 0xDC00) return static_cast<std::uint8_t>(colour_[address & 0x3FF] | 0xF0);
    if (address < 0xDD00) {
        const unsigned reg = address & 15;
        if (reg < 2) {
            // The keyboard joins the ports' lines; the joysticks are idle.
            keys_.Asked(now);
            const std::uint8_t a = static_cast<std::uint8_t>(cia1_.Register(0) | ~cia1_.Register(2));
            const std::uint8_t b = static_cast<std::uint8_t>(cia1_.Register(1) | ~cia1_.Register(3));
            return reg == 0 ? static_cast<std::uint8_t>(a & keys_.Columns(b)) : static_cast<std::uint8_t>(b & keys_.Rows(a));
        }
        const std::uint8_t value = cia1_.Read(address & 15, now);
        if ((address & 15) == 0xD) UpdateInterrupts();
        return value;
    }
    if (address < 0xDE00) {
        const std::uint8_t value = cia2_.Read(address & 15, now);
        if ((address & 15) == 0xD) UpdateInterrupts();
        return value;
    }
    return 0xFF;  // I/O 1 and 2: nothing there
}

std::uint8_t C64Machine::Look(std::uint16_t address) const {
    if (const std::uint8_t* page = readMap_[address >> 8]) return page[address & 0xFF];
    if (memoryImage_ || address < 0xD000 || address >= 0xE000) return ram_[address];
    const std::uint64_t now = cpu_.cycles;
    if (address < 0xD400) return VicValue(address & 0x3F, now);
    if (address < 0xD800) return sid_[address & 0x1F];
    if (address < 0xDC00) return static_cast<std::uint8_t>(colour_[address & 0x3FF] | 0xF0);
    if (address < 0xDE00) {
        const unsigned reg = address & 15;
        Cia cia = address < 0xDD00 ? cia1_ : cia2_;  // a copy: reading the flags clears them
        if (reg < 2) return static_cast<std::uint8_t>(cia.Register(reg) | ~cia.Register(reg + 2));
        return cia.Read(reg, now);
    }
    return 0xFF;
}

void C64Machine::WatchWrites(std::span<const text::AddressRange> ranges) {
    watchedPage_.fill(false);
    watched_.clear();
    if (!ranges.empty()) {
        watched_.assign(0x10000, 0);
        for (const text::AddressRange& range : ranges)
            for (std::uint32_t a = range.first; a <= range.last && a < 0x10000; ++a) {
                watched_[a] = 1;
                watchedPage_[a >> 8] = true;
            }
    }
    for (int page = 0; page < 256; ++page) writeMap_[page] = watchedPage_[page] ? nullptr : bankedWrite_[page];
}

// A write into a watched page: noted when it falls in a range during a
// run, then done as the banking says. False: the I/O takes it.
bool C64Machine::WriteWatched(std::uint16_t address, std::uint8_t value) {
    if (watchArmed_ && watched_[address]) {
        if (!watchHit_) {
            watchHit_ = true;
            watchAddress_ = address;
        }
        if (address == watchAddress_) watchValue_ = value;
        cpu_.End();
    }
    std::uint8_t* page = bankedWrite_[address >> 8];
    if (!page || address < 2) return false;
    page[address & 0xFF] = value;
    fresh_ += written_[address] ^ 1u;
    written_[address] = 1;
    return true;
}

void C64Machine::WriteIo(std::uint16_t address, std::uint8_t value) {
    if (watchedPage_[address >> 8] && WriteWatched(address, value)) return;
    if (address < 2 && !memoryImage_) {
        WritePort(address, value);
        return;
    }
    if (memoryImage_ || address < 0xD000 || address >= 0xE000) {  // not reached: only I/O pages lack a map
        ram_[address] = value;
        fresh_ += written_[address] ^ 1u;
        written_[address] = 1;
        return;
    }
    const std::uint64_t now = cpu_.cycles;
    if (address < 0xD400) {
        const unsigned reg = address & 0x3F;
        vic_[reg] = value;
        switch (reg) {
            case 0x11:
                raster_.SetCompare(static_cast<std::uint16_t>((raster_.Compare() & 0xFF) | (value & 0x80) << 1), now);
                break;
            case 0x12: raster_.SetCompare(static_cast<std::uint16_t>((raster_.Compare() & 0x100) | value), now); break;
            case 0x19:
                raster_.Advance(now);
                raster_.latch &= static_cast<std::uint8_t>(~value & 0x0F);
                break;
            case 0x1A: raster_.enable = value & 0x0F; break;
            default: return;
        }
        UpdateInterrupts();
        cpu_.End();  // the next event may have moved
        return;
    }
    if (address < 0xD800) {
        sid_[address & 0x1F] = value;
        return;
    }
    if (address < 0xDC00) {
        colour_[address & 0x3FF] = value & 0x0F;
        return;
    }
    if (address < 0xDE00) {
        (address < 0xDD00 ? cia1_ : cia2_).Write(address & 15, value, now);
        UpdateInterrupts();
        cpu_.End();
    }
}

void C64Machine::UpdateInterrupts() {
    cpu_.irqLine = static_cast<std::uint8_t>((raster_.Interrupt() ? kIrqVic : 0) | (cia1_.Interrupt() ? kIrqCia1 : 0));
    const bool low = cia2_.Interrupt();
    if (low && !nmiLow_) cpu_.nmiEdge = true;
    nmiLow_ = low;
}

void C64Machine::Advance() {
    const std::uint64_t now = cpu_.cycles;
    raster_.Advance(now);
    cia1_.Advance(now);
    cia2_.Advance(now);
    UpdateInterrupts();
}

std::uint64_t C64Machine::NextEvent() const {
    return std::min({raster_.NextEvent(), cia1_.NextEvent(), cia2_.NextEvent()});
}

bool C64Machine::ReadsKeyboard(std::uint16_t at) const {
    const std::uint8_t* page = readMap_[at >> 8];
    if (!page) return false;
    const std::uint8_t op = page[at & 0xFF];
    const cpu::OpcodeInfo& info = cpu::DecodeOpcode(op, true);
    if (info.access != cpu::MemoryAccess::Read || info.length < 2) return false;
    auto byte = [&](unsigned i) {
        const std::uint16_t a = static_cast<std::uint16_t>(at + i);
        const std::uint8_t* p = readMap_[a >> 8];
        return p ? p[a & 0xFF] : std::uint8_t{0};
    };
    const std::uint16_t operand =
        info.length == 2 ? byte(1) : static_cast<std::uint16_t>(byte(1) | byte(2) << 8);
    if (info.mode != cpu::ZeroPage && info.mode != cpu::Absolute && info.mode != cpu::AbsoluteX) return false;
    // The keyboard buffer's count, the key down and the last, the
    // modifiers, the matrix itself.
    return operand == 0xC6 || operand == 0xCB || operand == 0xC5 || operand == 0x028D || operand == 0xDC01 ||
           operand == 0xDC00 || operand == 0x0277;
}

void C64Machine::SampleKeyboardPolling() {
    // A loop that polls the keyboard's variables: the instruction at the
    // PC, or the loop its backward branch closes, reads one of them.
    std::uint16_t at = cpu_.regs.pc;
    for (int n = 0; n < 4; ++n) {
        const std::uint8_t* page = readMap_[at >> 8];
        if (!page) return;
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(page[at & 0xFF], true);
        if (!info.IsInstruction()) return;
        if (ReadsKeyboard(at)) {
            keys_.Asked(cpu_.cycles);
            return;
        }
        if (info.IsBranch() || (info.flow == cpu::Flow::Jump && info.mode == cpu::Absolute)) {
            const std::uint8_t* p = readMap_[static_cast<std::uint16_t>(at + 1) >> 8];
            if (!p) return;
            std::uint16_t target;
            if (info.IsBranch()) {
                target = static_cast<std::uint16_t>(cpu::BranchTarget(at, p[(at + 1) & 0xFF]));
            } else {
                const std::uint8_t* q = readMap_[static_cast<std::uint16_t>(at + 2) >> 8];
                if (!q) return;
                target = static_cast<std::uint16_t>(p[(at + 1) & 0xFF] | q[(at + 2) & 0xFF] << 8);
            }
            if (target > at || at - target > 24) return;
            for (std::uint16_t i = target; i < at;) {
                if (ReadsKeyboard(i)) {
                    keys_.Asked(cpu_.cycles);
                    return;
                }
                const std::uint8_t* q = readMap_[i >> 8];
                if (!q) return;
                i = static_cast<std::uint16_t>(i + cpu::DecodeOpcode(q[i & 0xFF], true).length);
            }
            return;
        }
        at = static_cast<std::uint16_t>(at + info.length);
    }
}

void C64Machine::Stop(StopKind kind, std::uint16_t pc, std::string routine) {
    if (stop_.kind != StopKind::None) return;
    stop_.kind = kind;
    stop_.pc = pc;
    stop_.routine = std::move(routine);
    cpu_.End();
}

bool C64Machine::Jam(C64Cpu& cpu) {
    const std::uint16_t pc = cpu.regs.pc;
    if (!RomVisible(pc)) return false;
    if (!CallRomRoutine(*this)) Stop(StopKind::UnmodelledRom, pc);
    return true;
}

bool C64Machine::Idle(C64Cpu&) { return waitOnSelfJump_; }

void C64Machine::Start(std::uint16_t entry) {
    // SYS's return address: RTS from the program lands at kSysReturn. A
    // memory image has no BASIC to return to and keeps its stack page as it is.
    CpuRegisters& r = cpu_.regs;
    if (memoryImage_) {
        r.pc = entry;
        ClearMarks();
        return;
    }
    const std::uint16_t back = kSysReturn - 1;
    Write(static_cast<std::uint16_t>(0x100 | r.s), static_cast<std::uint8_t>(back >> 8));
    r.s = static_cast<std::uint8_t>(r.s - 1);
    Write(static_cast<std::uint16_t>(0x100 | r.s), static_cast<std::uint8_t>(back));
    r.s = static_cast<std::uint8_t>(r.s - 1);
    r.pc = entry;
    ClearMarks();
}

void C64Machine::ClearMarks() {
    if (!marksUsed_) return;
    std::memset(marks_, 0, 0x10000);
    marksUsed_ = false;
}

StopInfo C64Machine::Continue(const MachineSetup& setup, TransferObserver* observer) {
    observer_ = observer;
    stop_ = StopInfo();
    waitOnSelfJump_ = setup.waitOnSelfJump;
    cpu_.stopAt = setup.stopAt;
    const bool debug = setup.breakpoints != nullptr;
    cpu_.marks = setup.trace || debug ? marks_ : nullptr;
    marksUsed_ = marksUsed_ || setup.trace || debug;
    cpu_.breakpoints = setup.breakpoints;
    cpu_.resumeAt = setup.resumeAt;
    cpu_.returnAbove = setup.returnAbove;
    cpu_.beforeInstruction = setup.beforeInstruction;
    cpu_.instructionContext = setup.instructionContext;
    watchArmed_ = !watched_.empty();
    watchHit_ = false;
    followBasic_ = setup.followBasic;
    const std::uint64_t start = cpu_.cycles;
    budgetEnd_ = start + setup.cycleBudget;
    deadline_ = std::chrono::steady_clock::now() + setup.wallTime;
    constexpr std::uint64_t kClockEvery = 1 << 20;
    nextClockCheck_ = start + kClockEvery;
    CpuRegisters& r = cpu_.regs;

    while (stop_.kind == StopKind::None) {
        Advance();
        if (cpu_.cycles >= budgetEnd_) {
            Stop(StopKind::Cycles, r.pc);
            break;
        }
        if (cpu_.cycles >= nextClockCheck_) {
            if (std::chrono::steady_clock::now() >= deadline_) {
                Stop(StopKind::WallTime, r.pc);
                break;
            }
            nextClockCheck_ = cpu_.cycles + kClockEvery;
        }
        if (!memoryImage_) {
            keys_.Advance(cpu_.cycles);
            if (cpu_.cycles >= nextSample_) {
                SampleKeyboardPolling();
                nextSample_ = cpu_.cycles + kSampleEvery;
            }
            if (setup.stopWhenWaiting && keys_.Waiting(cpu_.cycles)) {
                Stop(StopKind::Waits, r.pc, "the program waits for a key");
                break;
            }
        }
        const std::uint64_t until =
            std::max(cpu_.cycles + 1, std::min({NextEvent(), budgetEnd_, nextClockCheck_, nextSample_}));
        if (debug)
            cpu_.Run<RunRecord::Debug>(until);
        else if (setup.trace)
            cpu_.Run<RunRecord::Trace>(until);
        else if (cpu_.writers)
            cpu_.Run<RunRecord::Writers>(until);
        else
            cpu_.Run<RunRecord::Nothing>(until);
        switch (cpu_.stopped) {
            case CpuStop::SelfJump: Stop(StopKind::SelfJump, r.pc); break;
            case CpuStop::Jam:
                stop_.opcode = Read(r.pc);
                Stop(StopKind::Jam, r.pc);
                break;
            case CpuStop::StopAddress: Stop(StopKind::StopAddress, r.pc); break;
            case CpuStop::Returned: Stop(StopKind::SteppedOut, r.pc); break;
            default: break;
        }
        if (watchHit_) {
            // At the next instruction; the watch is told before whatever
            // else the same instruction ended the run with.
            stop_ = StopInfo();
            Stop(StopKind::Watch, r.pc);
            stop_.address = watchAddress_;
            stop_.value = watchValue_;
            break;
        }
    }
    watchArmed_ = false;
    cpu_.breakpoints = nullptr;
    cpu_.beforeInstruction = nullptr;
    observer_ = nullptr;
    return stop_;
}

}  // namespace korpel::emulation
