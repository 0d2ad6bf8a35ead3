#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "c64/basic_keywords.h"
#include "machines/machine_data.h"

namespace korpel::machines {

using c64::BasicVersion;

// The machines a program may be written for.
enum class MachineId : std::uint8_t { C64, Vic20, C128, Plus4, C16, Pet, Drive1541 };

// An inclusive range of addresses; `last < first` is none.
struct MemoryRange {
    std::uint16_t first = 1;
    std::uint16_t last = 0;
    bool Holds(int address) const { return address >= first && address <= last; }
};

// Where a machine's BASIC text starts in one memory configuration, and where
// the KERNAL puts the text screen and its colour memory then.
struct BasicStart {
    std::uint16_t address = 0;  // 0: none
    std::uint16_t screen = 0;
    std::int32_t colour = -1;   // -1: the machine has no colour memory
};

// One machine: a line of the table in machines.cpp.
struct Machine {
    MachineId id;
    const char* name;        // "vic20": as --machine and the project's machine statement take it
    const char* title;       // "VIC-20": as the header and the menu show it
    BasicVersion basic;
    std::uint8_t txttab;     // the start-of-BASIC pointer in zero page, for PEEK in SYS; 0 for none
    std::array<BasicStart, 3> starts;  // the first is the machine's usual one
    std::uint8_t columns, rows;        // the text screen
    std::array<MemoryRange, 3> roms;   // code may jump here as into the program
    std::array<std::uint16_t, 3> interruptVectors;  // IRQ, BRK, NMI vectors in RAM (0: none)
    std::uint16_t memoryRegister;      // a VIC-II's $D018, whose bit 1 picks lower case; 0 for none
    std::array<MemoryRange, 2> c64Comments;  // where the C64's device comments name its chips
    std::array<MemoryRange, 3> ioSignature;  // registers only this machine's code uses, to tell it
    const char* ioChips;               // what those are, for the header: "VIC and VIA registers"
    bool modelled;                     // the emulation runs it
    const MachineData& (*data)();

    bool HasBasic() const { return starts[0].address != 0; }
    // The BASIC start at `loadAddress`, or the usual one when none starts there.
    const BasicStart& StartFor(int loadAddress) const;
};

// Every machine, the C64 first.
std::span<const Machine> Machines();
const Machine& MachineOf(MachineId id);
// The machine `name` names ("vic20", any case), or null.
const Machine* FindMachine(std::string_view name);
// The names, for a usage message: "c64, vic20, c128, plus4, c16, pet, 1541".
std::string MachineNameList();

}  // namespace korpel::machines
