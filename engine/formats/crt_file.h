#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/notice.h"
#include "program/file_facts.h"

namespace korpel::formats {

// One CHIP packet: a ROM (or RAM, flash) image of one bank.
struct CrtChip {
    unsigned type = 0;          // 0 ROM, 1 RAM, 2 flash, 3 EEPROM
    unsigned bank = 0;
    unsigned loadAddress = 0;   // $8000 (ROML), $A000 or $E000 (ROMH)
    unsigned size = 0;          // bytes of image
    std::size_t dataOffset = 0; // where the image starts in the file
};

// A cartridge image: its header and its packets, in file order. The images
// stay in the file's bytes; a bank is cut out only when it is listed.
struct Cartridge {
    unsigned headerLength = 0;
    unsigned version = 0;
    unsigned hardwareType = 0;
    unsigned exrom = 0, game = 0;  // 0: the line is active (low)
    unsigned subtype = 0;
    std::string name;
    std::vector<CrtChip> chips;

    // The banks, each once, in ascending order.
    std::vector<unsigned> Banks() const;
};

// Reads the header and walks the packets, checking every length against the
// file. A packet cut short or a header no emulator takes is refused; a field
// outside what the layout allows is a warning.
std::optional<Cartridge> ReadCartridge(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                                       std::vector<program::Notice>& warnings);

// The hardware type's name ("Ocean type 1"), or "unknown type N".
std::string HardwareTypeName(unsigned type);

// The header's lines and one line per packet, for --dir.
std::vector<std::string> CartridgeDirectoryLines(const Cartridge& cartridge);

// One bank's memory: its packets placed at their addresses, the lowest
// first. `bytes` is the whole file as read. Without a packet in that bank
// the failure names the banks there are.
struct BankMemory {
    unsigned loadAddress = 0;
    std::vector<std::uint8_t> body;
    program::FileFacts facts;            // notes, the start vectors as entries, gaps as data
};
std::optional<BankMemory> CartridgeBank(const std::string& path, const Cartridge& cartridge,
                                        std::span<const std::uint8_t> bytes, unsigned bank, program::Notice& failure);

}  // namespace korpel::formats
