#include "formats/crt_file.h"
#include "formats/format_file.h"

#include <algorithm>
#include <cstdio>

#include "formats/byte_fields.h"
#include "formats/memory_merge.h"
#include "formats/whole_file.h"
#include "text/address_text.h"

namespace korpel::formats {

namespace {

// The CRT layout, after the VICE manual's chapter "The CRT cartridge image
// format". All numbers big-endian.
// Header:  $00 16 "C64 CARTRIDGE   "   $18 1 EXROM line (0: active)
//          $10  4 header length ($40)  $19 1 GAME line (0: active)
//          $14  2 version ($0100...)   $1A 1 subtype (v1.1 on)
//          $16  2 hardware type        $20 32 name, zero-padded
// CHIP:    $00  4 "CHIP"               $0A 2 bank
//          $04  4 packet length        $0C 2 load address
//          $08  2 chip type            $0E 2 image size; the image at $10
constexpr std::string_view kMagic = "C64 CARTRIDGE   ";
constexpr std::size_t kHeaderLength = 0x40;
constexpr std::size_t kShortHeaderLength = 0x20;  // written by some tools, wrongly
constexpr std::size_t kChipHeader = 0x10;
// The other machines' magic words the manual lists.
constexpr std::string_view kOtherMachines[] = {"C128 CARTRIDGE  ", "CBM2 CARTRIDGE  ", "VIC20 CARTRIDGE ",
                                               "PLUS4 CARTRIDGE "};

// The hardware types by number, from the manual's table.
struct TypeName {
    unsigned type;
    const char* name;
};
constexpr TypeName kTypes[] = {
    {0, "normal cartridge"}, {1, "Action Replay"}, {2, "KCS Power Cartridge"}, {3, "Final Cartridge III"},
    {4, "Simons' BASIC"}, {5, "Ocean type 1"}, {6, "Expert Cartridge"}, {7, "Fun Play, Power Play"},
    {8, "Super Games"}, {9, "Atomic Power"}, {10, "Epyx Fastload"}, {11, "Westermann Learning"},
    {12, "Rex Utility"}, {13, "Final Cartridge I"}, {14, "Magic Formel"}, {15, "C64 Game System, System 3"},
    {16, "Warp Speed"}, {17, "Dinamic"}, {18, "Zaxxon, Super Zaxxon"},
    {19, "Magic Desk, Domark, HES Australia"}, {20, "Super Snapshot V5"}, {21, "Comal-80"},
    {22, "Structured BASIC"}, {23, "Ross"}, {24, "Dela EP64"}, {25, "Dela EP7x8"}, {26, "Dela EP256"},
    {27, "Rex EP256"}, {28, "Mikro Assembler"}, {29, "Final Cartridge Plus"}, {30, "Action Replay 4"},
    {31, "Stardos"}, {32, "EasyFlash"}, {33, "EasyFlash Xbank"}, {34, "Capture"}, {35, "Action Replay 3"},
    {36, "Retro Replay"}, {37, "MMC64"}, {38, "MMC Replay"}, {39, "IDE64"}, {40, "Super Snapshot V4"},
    {50, "Action Replay 2"}, {60, "GMod2"}, {62, "GMod3"}, {85, "Magic Desk 16"}, {86, "Megabyter"},
};
constexpr unsigned kNormal = 0, kOcean = 5, kMagicDesk = 19, kEasyFlash = 32;

// The autostart signature RESET looks for at $8004: "CBM80" in PETSCII,
// the first three with bit 7 set; then $8000 holds the cold start, $8002
// the warm start (NMI) vector.
constexpr std::uint8_t kCbm80[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30};

const char* ChipTypeName(unsigned type) {
    static const char* const kNames[] = {"ROM", "RAM", "flash", "EEPROM"};
    return type < 4 ? kNames[type] : "unknown";
}

// Whether the cartridge starts with the C64 in Ultimax mode: EasyFlash
// always; a normal cartridge when its lines say EXROM high, GAME low.
bool StartsUltimax(const Cartridge& c) {
    return c.hardwareType == kEasyFlash || (c.hardwareType == kNormal && c.exrom != 0 && c.game == 0);
}

}  // namespace

std::vector<unsigned> Cartridge::Banks() const {
    std::vector<unsigned> banks;
    for (const CrtChip& chip : chips) banks.push_back(chip.bank);
    std::sort(banks.begin(), banks.end());
    banks.erase(std::unique(banks.begin(), banks.end()), banks.end());
    return banks;
}

std::string HardwareTypeName(unsigned type) {
    for (const TypeName& t : kTypes)
        if (t.type == type) return t.name;
    return "unknown type " + std::to_string(type);
}

std::optional<Cartridge> ReadCartridge(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                                       std::vector<program::Notice>& warnings) {
    const ByteFields f(bytes);
    const FormatNotices notices(path, failure, warnings);

    for (std::string_view other : kOtherMachines)
        if (f.Matches(0, other))
            return notices.Refuse("it is a cartridge of another machine (\"" + std::string(other.substr(0, other.find(' '))) +
                          "\"), not of the C64");
    if (!f.Matches(0, kMagic)) return notices.Refuse("it is no cartridge image: it does not begin with \"C64 CARTRIDGE\"");
    if (bytes.size() < kHeaderLength)
        return notices.Refuse("its header is cut short: " + std::to_string(bytes.size()) + " bytes of 64");
    Cartridge c;
    c.headerLength = static_cast<unsigned>(std::min<std::uint32_t>(f.LongBE(0x10), 0xFFFFFFFFu));
    c.version = f.WordBE(0x14);
    c.hardwareType = f.WordBE(0x16);
    c.exrom = f.Byte(0x18);
    c.game = f.Byte(0x19);
    c.subtype = c.version >= 0x0101 ? f.Byte(0x1A) : 0;
    c.name = f.Text(0x20, 32);

    std::size_t at = c.headerLength;
    if (c.headerLength == kShortHeaderLength) {
        notices.Warn("its header length is $20, not $40; the packets are read from $40");
        at = kHeaderLength;
    } else if (c.headerLength < kHeaderLength) {
        return notices.Refuse("its header length " + std::to_string(c.headerLength) + " is below the header's 64 bytes");
    } else if (c.headerLength > bytes.size()) {
        return notices.Refuse("its header length " + std::to_string(c.headerLength) + " runs past the file's end");
    } else if (c.headerLength != kHeaderLength) {
        notices.Warn("its header length is " + std::to_string(c.headerLength) + ", not 64; the packets are read after it");
    }
    if (c.version >> 8 != 1 && c.version != 0x0200) notices.Warn("its version " + text::FormatAddress(c.version) + " is none the layout knows");
    if (c.exrom > 1 || c.game > 1) notices.Warn("its EXROM or GAME byte is neither 0 nor 1");

    while (at < bytes.size()) {
        const std::string where = "its packet at offset " + std::to_string(at);
        if (bytes.size() - at < kChipHeader) {
            notices.Warn("it ends in " + std::to_string(bytes.size() - at) + " bytes that are no whole packet header");
            break;
        }
        if (!f.Matches(at, "CHIP")) return notices.Refuse(where + " does not begin with \"CHIP\"");
        const std::uint32_t length = f.LongBE(at + 4);
        CrtChip chip;
        chip.type = f.WordBE(at + 8);
        chip.bank = f.WordBE(at + 0x0A);
        chip.loadAddress = f.WordBE(at + 0x0C);
        chip.size = f.WordBE(at + 0x0E);
        chip.dataOffset = at + kChipHeader;
        if (length < kChipHeader) return notices.Refuse(where + " gives a length of " + std::to_string(length) + ", below its own header");
        if (length > bytes.size() - at)
            return notices.Refuse(where + " is cut short: it gives " + std::to_string(length) + " bytes, the file has " +
                          std::to_string(bytes.size() - at) + " left");
        if (chip.size > length - kChipHeader)
            return notices.Refuse(where + " holds an image of " + std::to_string(chip.size) + " bytes in a packet of " +
                          std::to_string(length));
        if (chip.size == 0) return notices.Refuse(where + " holds an empty image");
        if (chip.loadAddress + chip.size > 0x10000)
            return notices.Refuse(where + ": its image of " + std::to_string(chip.size) + " bytes at " + text::FormatAddress(chip.loadAddress) +
                          " runs past $FFFF");
        if (length != chip.size + kChipHeader)
            notices.Warn(where + " is " + std::to_string(length) + " bytes long for an image of " + std::to_string(chip.size));
        if (chip.type > 3) notices.Warn(where + " has chip type " + std::to_string(chip.type) + ", none of 0-3");
        if (chip.loadAddress != 0x8000 && chip.loadAddress != 0xA000 && chip.loadAddress != 0xE000 &&
            chip.loadAddress != 0xF000)
            notices.Warn(where + " loads at " + text::FormatAddress(chip.loadAddress) + ", none of $8000, $A000, $E000");
        c.chips.push_back(chip);
        at += length;
    }
    if (c.chips.empty()) return notices.Refuse("it holds no CHIP packet");
    return c;
}

std::vector<std::string> CartridgeDirectoryLines(const Cartridge& c) {
    std::vector<std::string> lines;
    lines.push_back("Name: " + c.name);
    lines.push_back("Hardware type: " + std::to_string(c.hardwareType) + " (" + HardwareTypeName(c.hardwareType) + ")");
    const char* mode = c.exrom == 0 ? (c.game == 0 ? "16K" : "8K") : (c.game == 0 ? "Ultimax" : "off");
    lines.push_back("Lines: EXROM " + std::to_string(c.exrom) + ", GAME " + std::to_string(c.game) + " (" + mode + ")");
    char version[16];
    std::snprintf(version, sizeof version, "%u.%u", c.version >> 8, c.version & 0xFF);
    lines.push_back(std::string("Version: ") + version + (c.version >= 0x0101 ? ", subtype " + std::to_string(c.subtype) : ""));
    const std::vector<unsigned> banks = c.Banks();
    lines.push_back("Banks: " + std::to_string(banks.size()) + " in " + std::to_string(c.chips.size()) + " packets");
    for (const CrtChip& chip : c.chips) {
        char line[96];
        std::snprintf(line, sizeof line, "Bank %3u  %s  %5u bytes  %s", chip.bank,
                      text::FormatRange(chip.loadAddress, chip.loadAddress + chip.size - 1).c_str(), chip.size,
                      ChipTypeName(chip.type));
        lines.push_back(line);
    }
    return lines;
}

std::optional<BankMemory> CartridgeBank(const std::string& path, const Cartridge& c,
                                        std::span<const std::uint8_t> bytes, unsigned bank, program::Notice& failure) {
    std::vector<MemoryPiece> pieces;
    for (const CrtChip& chip : c.chips) {
        if (chip.bank != bank) continue;
        unsigned address = chip.loadAddress;
        // EasyFlash starts in Ultimax mode, where ROMH shows at $E000;
        // its files give ROMH as $A000.
        if (c.hardwareType == kEasyFlash && address == 0xA000) address = 0xE000;
        pieces.push_back({"bank " + std::to_string(bank) + " " + text::FormatAddress(address), address,
                          bytes.subspan(chip.dataOffset, chip.size)});
    }
    if (pieces.empty()) {
        std::string list;
        const std::vector<unsigned> banks = c.Banks();
        for (std::size_t i = 0; i < banks.size() && i < 8; ++i) list += (i ? ", " : "") + std::to_string(banks[i]);
        if (banks.size() > 8) list += ", ... " + std::to_string(banks.back());
        failure = {"File Not Found!", "File Error", path + ": it holds no bank " + std::to_string(bank) + "; its banks are " + list};
        return std::nullopt;
    }
    // Packets at one address stay in the file's order: the later one wins.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const MemoryPiece& a, const MemoryPiece& b) { return a.address < b.address; });
    MergedMemory merged = MergePieces(pieces);
    BankMemory memory;
    memory.loadAddress = merged.loadAddress;
    memory.body = std::move(merged.body);
    memory.facts.data = merged.gaps;
    memory.facts.notes.push_back("Cartridge: " + c.name + ", hardware type " + std::to_string(c.hardwareType) + " (" +
                                 HardwareTypeName(c.hardwareType) + ")");
    memory.facts.notes.push_back("Bank " + std::to_string(bank) + ": " +
                                 text::FormatRange(memory.loadAddress, memory.loadAddress + static_cast<unsigned>(memory.body.size()) - 1));
    for (const std::string& overlap : merged.overlaps) memory.facts.notes.push_back("Overlap: " + overlap);

    auto byteAt = [&](unsigned address) -> int {
        if (address < memory.loadAddress || address - memory.loadAddress >= memory.body.size()) return -1;
        return memory.body[address - memory.loadAddress];
    };
    auto wordAt = [&](unsigned address) -> int {
        const int lo = byteAt(address), hi = byteAt(address + 1);
        return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
    };
    if (StartsUltimax(c)) {
        const int reset = wordAt(0xFFFC);
        if (reset >= 0) {
            // The vectors themselves are data.
            if (wordAt(0xFFFA) >= 0) memory.facts.data.push_back({0xFFFA, 0xFFFF});
            memory.facts.entries.push_back({static_cast<std::uint16_t>(reset), "RESET"});
            memory.facts.start = static_cast<std::uint16_t>(reset);
            memory.facts.notes.push_back("Reset vector: " + text::FormatAddress(static_cast<unsigned>(reset)));
        }
    } else {
        bool signed80 = true;
        for (unsigned i = 0; i < sizeof kCbm80; ++i) signed80 = signed80 && byteAt(0x8004 + i) == kCbm80[i];
        if (signed80) {
            const int cold = wordAt(0x8000), warm = wordAt(0x8002);
            memory.facts.data.push_back({0x8000, 0x8008});  // the vectors and the signature
            memory.facts.entries.push_back({static_cast<std::uint16_t>(cold), "COLD_START"});
            memory.facts.start = static_cast<std::uint16_t>(cold);
            memory.facts.entries.push_back({static_cast<std::uint16_t>(warm), "WARM_START"});
            memory.facts.notes.push_back("CBM80: cold start " + text::FormatAddress(static_cast<unsigned>(cold)) + ", warm start " +
                                         text::FormatAddress(static_cast<unsigned>(warm)));
        }
    }
    // The bank-switched types the listing knows: their banks, all at the
    // packets' addresses, are switched through $DE00.
    if (c.hardwareType == kOcean || c.hardwareType == kMagicDesk || c.hardwareType == kEasyFlash)
        memory.facts.notes.push_back("Banks switch through $DE00");
    return memory;
}

namespace {

bool ReadInto(OpenedFormat& opened, program::Notice& failure) {
    std::optional<Cartridge> cartridge = ReadCartridge(opened.file.path, opened.file.bytes, failure, opened.warnings);
    if (!cartridge) return false;
    opened.contents = std::move(*cartridge);
    return true;
}

std::vector<std::string> DirectoryOf(const OpenedFormat& opened) { return CartridgeDirectoryLines(*opened.AsCartridge()); }

bool CodeOf(const OpenedFormat& opened, std::optional<unsigned> bank, FormatCode& code, program::Notice& failure) {
    const Cartridge& cartridge = *opened.AsCartridge();
    const unsigned chosen = bank ? *bank : cartridge.Banks().front();
    std::optional<BankMemory> memory = CartridgeBank(opened.file.path, cartridge, opened.file.bytes, chosen, failure);
    if (!memory) return false;
    code.body = std::move(memory->body);
    code.address = memory->loadAddress;
    code.facts = std::move(memory->facts);
    return true;
}

}  // namespace

extern const FormatReader kCartridgeReader = {FormatKind::Cartridge, ".crt", "cartridge image", ReadInto, DirectoryOf,
                                              CodeOf, true};

}  // namespace korpel::formats
