#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cpu6510.h"
#include "emulation/cia_timers.h"
#include "emulation/kernal_io.h"
#include "emulation/keyboard.h"
#include "emulation/vic_raster.h"
#include "text/address_text.h"

namespace korpel::emulation {

class C64Machine;
class DiskDrive;
using C64Cpu = Cpu6510<C64Machine>;

// Why a run ended.
enum class StopKind : std::uint8_t {
    None,
    SelfJump,      // an instruction jumps to itself
    Jam,           // a JAM opcode
    Cycles,        // the cycle budget ran out
    WallTime,      // the time limit ran out
    StopAddress,   // the address asked for was reached
    RomRoutine,    // a modelled ROM routine that ends a run (LOAD, SAVE, OPEN, RESET, ...)
    BasicRun,      // BASIC's RUN or its interpreter loop was started
    UnmodelledRom, // ROM code the model has no routine for (routine: its name, if known)
    Waits,         // the program waits for what never comes: a key, the tape (routine: what)
    DriveCode,     // the program runs code of its own in the disk drive (routine: the command)
    Returned,      // RTS from the program to BASIC's SYS
    Observer,      // the observer asked for it (an unpacked program found)
    Watch,         // an instruction wrote into a watched range (address, value: the write)
    SteppedOut,    // a return left the stack above MachineSetup::returnAbove
};

struct StopInfo {
    StopKind kind = StopKind::None;
    std::uint16_t pc = 0;      // where it stopped
    std::string routine;       // RomRoutine: the routine's name ("LOAD")
    std::uint8_t opcode = 0;   // Jam: the opcode
    std::uint16_t address = 0; // Watch: where the instruction wrote
    std::uint8_t value = 0;    // Watch: what it wrote there last
};

// Watches the run where it matters for unpacking: every JMP, JSR, RTS and
// RTI target. Returning true ends the run with StopKind::Observer.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    virtual bool Transferred(const C64Machine& machine, std::uint16_t target) = 0;
};

// How the machine starts a program.
struct MachineSetup {
    std::uint64_t cycleBudget = 100'000'000;
    std::chrono::milliseconds wallTime{10'000};
    std::int32_t stopAt = -1;      // an address that ends the run when an instruction starts there
    bool waitOnSelfJump = false;   // an instruction jumping to itself waits for interrupts
                                   // instead of ending the run
    bool trace = false;            // record executed and data bytes in Marks()
    bool stopWhenWaiting = true;   // a program asking for a key for a second with none
                                   // to type ends the run (StopKind::Waits)
    bool followBasic = false;      // BASIC's RUN goes on at the program's SYS instead
                                   // of ending the run
    // A debugger's stops (the core's RunRecord::Debug, which marks as
    // `trace` does): 64 KiB, nonzero where an instruction start stops the
    // run (StopKind::StopAddress), except the first one at `resumeAt`; a
    // return that leaves the stack pointer above `returnAbove` stops after
    // it (StopKind::SteppedOut). Null: none of them, the core's plain run.
    const std::uint8_t* breakpoints = nullptr;
    std::int32_t resumeAt = -1;
    std::int32_t returnAbove = 0x100;
    // With `breakpoints`: called before each instruction (see Cpu6510).
    void (*beforeInstruction)(void* context, const C64Cpu& cpu) = nullptr;
    void* instructionContext = nullptr;
};

// A file the program loaded: its name as given to LOAD, where it went.
struct LoadedFile {
    std::vector<std::uint8_t> name;  // PETSCII
    std::uint16_t first = 0;
    std::uint32_t end = 0;           // one past the last byte
};

// A C64 with 64 KiB of RAM, the 6510's processor port banking BASIC,
// KERNAL, character ROM and I/O, a model of the ROMs (no images: their
// routines are stood in for, see rom_routines), the VIC's raster and
// interrupt latch, the CIAs' timers and interrupts; every other I/O
// register keeps what was written. Memory is fixed; a run is bounded by
// cycles and wall time.
class C64Machine {
public:
    C64Machine();
    C64Machine(const C64Machine&) = delete;
    C64Machine& operator=(const C64Machine&) = delete;

    // The state BASIC leaves when it runs a program: port $2F/$37, the RAM
    // vectors at their defaults, CIA 1's timer A interrupting 60 times a
    // second, interrupts enabled; BASIC's pointers for a program at $0801.
    void Reset();

    // Places a program as LOAD does: `body` from `loadAddress` on, wrapping
    // at $FFFF no further (the rest is dropped); bytes over $0000/$0001 go to
    // the processor port. Sets BASIC's end-of-program pointer to the end.
    // A body that fills all 64 KiB from $0000 is a memory image instead (see
    // IsMemoryImage): it becomes the whole memory, RAM everywhere.
    void Load(std::uint16_t loadAddress, std::span<const std::uint8_t> body);

    // Whether a load of `size` bytes at `loadAddress` is a whole-memory
    // image. Such an image carries its own zero page, stack and the CPU's
    // vectors at $FFFA-$FFFF, so it is run as the plain 6502 memory it was
    // made for: every address RAM ($0000/$0001 too), no ROM models, no I/O,
    // no interrupt sources, no SYS return address pushed. A C64 program
    // can never be one: it would overwrite the I/O, the KERNAL's vectors and
    // the processor port at once.
    static bool IsMemoryImage(std::uint16_t loadAddress, std::size_t size) {
        return loadAddress == 0 && size >= 0x10000;
    }
    // Whether the loaded program was a memory image.
    bool MemoryImage() const { return memoryImage_; }

    // Runs from `entry` as SYS would: a return address into BASIC on the stack.
    StopInfo Run(std::uint16_t entry, const MachineSetup& setup, TransferObserver* observer = nullptr) {
        Start(entry);
        return Continue(setup, observer);
    }
    // The two halves of Run: the SYS, then running on from where the last
    // run stopped, for up to setup.cycleBudget more cycles.
    void Start(std::uint16_t entry);
    StopInfo Continue(const MachineSetup& setup, TransferObserver* observer = nullptr);

    // The keyboard, its queue typed into from outside (Keyboard::Type).
    Keyboard& Keys() { return keys_; }
    const Keyboard& Keys() const { return keys_; }
    // The disk drive at a device number, or null; Attach puts one at 8
    // (null: none). A machine's Reset gives the drive its disk as it was.
    DiskDrive* Drive(std::uint8_t device) const { return device == 8 ? drive_.get() : nullptr; }
    void AttachDrive(std::shared_ptr<DiskDrive> drive);
    SerialBus& Serial() { return serial_; }
    // The files loaded so far, up to kLoadedLimit of them.
    const std::vector<LoadedFile>& Loaded() const { return loaded_; }
    void NoteLoaded(std::vector<std::uint8_t> name, std::uint16_t first, std::uint32_t end);
    static constexpr std::size_t kLoadedLimit = 1000;
    bool FollowsBasic() const { return followBasic_; }
    // What a port of CIA `n` (1 or 2) drives: its data register OR NOT its
    // direction (an input reads high); a VIC register as last written.
    std::uint8_t CiaPortA(int n) const;
    std::uint8_t VicRegister(unsigned reg) const { return vic_[reg & 0x3F]; }
    // A cell of colour RAM ($D800 + `cell`), its four bits.
    std::uint8_t ColourRam(unsigned cell) const { return colour_[cell & 0x3FF]; }
    // Whether $D000-$DFFF shows the I/O registers.
    bool IoVisible() const { return !memoryImage_ && readMap_[0xD0] == nullptr; }

    C64Cpu& Cpu() { return cpu_; }
    const C64Cpu& Cpu() const { return cpu_; }
    std::uint64_t Cycles() const { return cpu_.cycles; }
    // What CHROUT was given, up to kPrintedLimit bytes.
    const std::string& Printed() const { return printed_; }
    bool PrintedCut() const { return printedCut_; }
    void Print(std::uint8_t c) {
        if (printed_.size() < kPrintedLimit)
            printed_ += static_cast<char>(c);
        else
            printedCut_ = true;
    }
    static constexpr std::size_t kPrintedLimit = 1 << 20;

    // RAM as it is, beneath any ROM or I/O.
    std::span<const std::uint8_t, 65536> Ram() const { return std::span<const std::uint8_t, 65536>(ram_, 65536); }
    std::uint8_t* RamData() { return ram_; }
    // Per address: the run has written it (RAM, beneath ROM too).
    std::span<const std::uint8_t, 65536> Written() const {
        return std::span<const std::uint8_t, 65536>(written_, 65536);
    }
    // How many addresses the run has written so far (each counted once).
    std::uint64_t FreshWrites() const { return fresh_; }
    // With MachineSetup::trace: C64Cpu::kExecuted and kReadAsData per address.
    std::span<const std::uint8_t, 65536> Marks() const { return std::span<const std::uint8_t, 65536>(marks_, 65536); }

    // Whether an address reads ROM under the current banking.
    bool RomVisible(std::uint16_t address) const;
    // What a read of `address` gives under the current banking, without
    // what a read does besides (a CIA's interrupt flags cleared, the
    // keyboard asked): for a debugger's view of memory.
    std::uint8_t Look(std::uint16_t address) const;

    // Ends a run after an instruction that writes into one of `ranges`
    // (StopKind::Watch, at the next instruction), whether the program's own
    // instruction or a ROM routine it called wrote. Writes outside a run
    // are not watched. Without ranges nothing is watched, at no cost.
    void WatchWrites(std::span<const text::AddressRange> ranges);

    // The bus, as the core wants it.
    std::uint8_t Read(std::uint16_t address) {
        const std::uint8_t* page = readMap_[address >> 8];
        return page ? page[address & 0xFF] : ReadIo(address);
    }
    void Write(std::uint16_t address, std::uint8_t value) {
        std::uint8_t* page = writeMap_[address >> 8];
        if (page && address > 1) {
            page[address & 0xFF] = value;
            fresh_ += written_[address] ^ 1u;
            written_[address] = 1;
        } else {
            WriteIo(address, value);
        }
    }
    void Modify(std::uint16_t address, std::uint8_t old, std::uint8_t now) {
        if (!writeMap_[address >> 8]) WriteIo(address, old);  // I/O sees both writes
        Write(address, now);
    }
    void Transfer(std::uint16_t target) {
        if (observer_ && observer_->Transferred(*this, target)) Stop(StopKind::Observer, target);
    }
    bool Jam(C64Cpu& cpu);
    bool Idle(C64Cpu& cpu);
    // Whether an idle program waits for interrupts (MachineSetup::waitOnSelfJump).
    bool WaitsForInterrupts() const { return waitOnSelfJump_; }

    // Ends the run after the current instruction.
    void Stop(StopKind kind, std::uint16_t pc, std::string routine = {});

    // Raises or lowers the IRQ line of a source, bit per source.
    static constexpr std::uint8_t kIrqVic = 1, kIrqCia1 = 2;
    // How often a run looks whether the program polls the keyboard.
    static constexpr std::uint64_t kSampleEvery = 4096;

private:
    std::uint8_t ReadIo(std::uint16_t address);
    void WriteIo(std::uint16_t address, std::uint8_t value);
    bool WriteWatched(std::uint16_t address, std::uint8_t value);
    std::uint8_t VicValue(unsigned reg, std::uint64_t now) const;
    void WritePort(std::uint16_t address, std::uint8_t value);
    void Bank();
    void ClearMarks();
    void UpdateInterrupts();
    void Advance();  // brings the devices to the CPU's cycle
    void BootKernal();  // the KERNAL's state after start-up: screen cleared, cursor home
    void SampleKeyboardPolling();  // a loop on the keyboard's variables asks for a key
    bool ReadsKeyboard(std::uint16_t at) const;
    std::uint64_t NextEvent() const;

    // RAM, the written flags and the trace's marks: one block that comes
    // zeroed from the allocator (large enough to be fresh pages of the
    // system's), cleared again only once a run has used them.
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> memory_;
    std::uint8_t* ram_;
    std::uint8_t* written_;
    std::uint64_t fresh_ = 0;
    std::uint8_t* marks_;
    bool memoryUsed_ = false;  // RAM or written flags changed since they were zeroed
    bool marksUsed_ = false;   // a traced run marked since they were zeroed
    std::unique_ptr<std::uint8_t[]> basicRom_, kernalRom_, charRom_;
    std::array<std::uint8_t, 64> vic_{};
    std::array<std::uint8_t, 32> sid_{};
    std::array<std::uint8_t, 1024> colour_{};
    std::array<const std::uint8_t*, 256> readMap_{};
    // Where the banking sends a page's writes (null: the I/O), and the map
    // the bus writes through: the same but null for a watched page, whose
    // writes then take the slow way past the watch.
    std::array<std::uint8_t*, 256> bankedWrite_{};
    std::array<std::uint8_t*, 256> writeMap_{};
    std::vector<std::uint8_t> watched_;  // 64 KiB when watching: nonzero in a watched range
    std::array<bool, 256> watchedPage_{};
    bool watchArmed_ = false;  // inside Continue
    bool watchHit_ = false;
    std::uint16_t watchAddress_ = 0;
    std::uint8_t watchValue_ = 0;
    std::uint8_t portDirection_ = 0x2F, portData_ = 0x37;
    bool mapped_ = false;  // the maps are made (see Bank)
    bool memoryImage_ = false;
    VicRaster raster_;
    Cia cia1_, cia2_;
    bool nmiLow_ = false;
    std::uint32_t randomState_ = 0x1234567;
    Keyboard keys_;
    SerialBus serial_;
    std::shared_ptr<DiskDrive> drive_;
    std::vector<LoadedFile> loaded_;
    bool followBasic_ = false;
    std::uint64_t nextSample_ = 0;

    C64Cpu cpu_;
    TransferObserver* observer_ = nullptr;
    StopInfo stop_;
    bool waitOnSelfJump_ = false;
    std::string printed_;
    bool printedCut_ = false;
    std::uint64_t budgetEnd_ = 0;
    std::uint64_t nextClockCheck_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace korpel::emulation
