#include "formats/vsf_snapshot.h"
#include "formats/format_file.h"

#include <cstdio>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "text/address_text.h"

namespace korpel::formats {

namespace {

// The snapshot layout, after the VICE manual's chapter "Snapshot format".
// Words and double words little-endian.
// File:    $00 19 "VICE Snapshot File" $1A   $25 13 "VICE Version" $1A (2.4.30 on)
//          $13  1 format major              $32  4 VICE major, minor, micro, 0
//          $14  1 format minor              $36  4 SVN revision
//          $15 16 machine name, zero-padded; modules follow at $3A ($25 before)
// Module:  $00 16 name, zero-padded  $10 1 major  $11 1 minor  $12 4 size with header
// MAINCPU (MAINC64CPU in newer versions): CLOCK (8 bytes from 1.2, 4 in 1.1
//          and before), A, X, Y, SP, PC (word), P.
// C64MEM:  port data ($01), port direction ($00), EXROM, GAME, then 64 KiB
//          of RAM from $0000.
constexpr std::string_view kMagic = "VICE Snapshot File\x1A";
constexpr std::string_view kVersionMagic = "VICE Version\x1A";
constexpr std::size_t kMachineAt = 0x15, kVersionAt = 0x25, kModulesAt = 0x3A, kOldModulesAt = 0x25;
constexpr std::size_t kModuleHeader = 0x16;
constexpr std::size_t kRam = 0x10000;
constexpr std::size_t kMemPort = 0, kMemRam = 4;  // C64MEM fields, from the module's data

struct Module {
    std::string name;
    unsigned major = 0, minor = 0;
    std::size_t data = 0, size = 0;  // the data after the module header
};

}  // namespace

bool LooksLikeSnapshot(std::span<const std::uint8_t> bytes) {
    return ByteFields(bytes).Matches(0, kMagic);
}

std::optional<Snapshot> ReadSnapshot(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                                     std::vector<program::Notice>& warnings) {
    const ByteFields f(bytes);
    const FormatNotices notices(path, failure, warnings);

    if (!LooksLikeSnapshot(bytes)) return notices.Refuse("it is no emulator snapshot: it does not begin with \"VICE Snapshot File\"");
    if (bytes.size() < kVersionAt) return notices.Refuse("its header is cut short");
    Snapshot s;
    s.formatMajor = f.Byte(0x13);
    s.formatMinor = f.Byte(0x14);
    s.machine = f.Text(kMachineAt, 16);
    if (s.machine != "C64")
        return notices.Refuse("it is a snapshot of the machine \"" + s.machine + "\", not of the C64");
    std::size_t at = kOldModulesAt;
    if (f.Matches(kVersionAt, kVersionMagic)) {
        if (bytes.size() < kModulesAt) return notices.Refuse("its header is cut short");
        char version[32];
        std::snprintf(version, sizeof version, "%u.%u.%u", f.Byte(0x32), f.Byte(0x33), f.Byte(0x34));
        s.viceVersion = version;
        at = kModulesAt;
    }

    std::optional<Module> cpu, mem;
    bool cpuAgain = false, memAgain = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < kModuleHeader) {
            notices.Warn("it ends in " + std::to_string(bytes.size() - at) + " bytes that are no whole module header");
            break;
        }
        Module m;
        m.name = f.Text(at, 16);
        m.major = f.Byte(at + 0x10);
        m.minor = f.Byte(at + 0x11);
        const std::uint32_t size = f.LongLE(at + 0x12);
        if (size < kModuleHeader)
            return notices.Refuse("its module \"" + m.name + "\" at offset " + std::to_string(at) + " gives a size of " +
                          std::to_string(size) + ", below its own header");
        if (size > bytes.size() - at)
            return notices.Refuse("its module \"" + m.name + "\" at offset " + std::to_string(at) + " is cut short");
        m.data = at + kModuleHeader;
        m.size = size - kModuleHeader;
        s.modules.push_back(m.name);
        // A module given twice: the first is read, and the file says so once.
        const auto take = [&](std::optional<Module>& slot, bool& warned, const char* what) {
            if (!slot) {
                slot = m;
            } else if (!warned) {
                warned = true;
                notices.Warn("its " + std::string(what) + " module \"" + m.name + "\" comes again at offset " +
                             std::to_string(at) + "; the first, at offset " + std::to_string(slot->data - kModuleHeader) +
                             ", is read");
            }
        };
        if (m.name == "MAINCPU" || m.name == "MAINC64CPU") take(cpu, cpuAgain, "main CPU");
        if (m.name == "C64MEM") take(mem, memAgain, "C64 memory");
        at += size;
    }
    if (!mem) return notices.Refuse("it holds no C64 memory module (C64MEM)");
    if (!cpu) return notices.Refuse("it holds no main CPU module (MAINCPU)");

    if (mem->size < kMemRam + kRam)
        return notices.Refuse("its C64 memory module holds " + std::to_string(mem->size) + " bytes, too few for 64 KiB of RAM");
    s.portData = f.Byte(mem->data + kMemPort);
    s.portDirection = f.Byte(mem->data + kMemPort + 1);
    s.ramOffset = mem->data + kMemRam;

    // The clock grew from 4 to 8 bytes with module version 1.2.
    const std::size_t clock = (cpu->major > 1 || (cpu->major == 1 && cpu->minor >= 2)) ? 8 : 4;
    if (cpu->size < clock + 7) return notices.Refuse("its main CPU module is cut short");
    const std::size_t r = cpu->data + clock;
    s.cpu = {f.Byte(r), f.Byte(r + 1), f.Byte(r + 2), f.Byte(r + 3), f.Byte(r + 6), f.WordLE(r + 4)};
    if (cpu->major != 1) notices.Warn("its main CPU module has version " + std::to_string(cpu->major) + "." +
                              std::to_string(cpu->minor) + "; its registers are read as in version 1");
    return s;
}

std::vector<std::string> SnapshotLines(const Snapshot& s) {
    std::vector<std::string> lines;
    lines.push_back("Machine: " + s.machine + ", snapshot format " + std::to_string(s.formatMajor) + "." +
                    std::to_string(s.formatMinor) + (s.viceVersion.empty() ? "" : ", written by VICE " + s.viceVersion));
    char regs[96];
    std::snprintf(regs, sizeof regs, "Registers: PC=$%04X A=$%02X X=$%02X Y=$%02X SP=$%02X P=$%02X", s.cpu.pc, s.cpu.a,
                  s.cpu.x, s.cpu.y, s.cpu.sp, s.cpu.p);
    lines.push_back(regs);
    lines.push_back("Processor port: $00=" + text::FormatByte(s.portDirection) + " $01=" + text::FormatByte(s.portData));
    std::string modules = "Modules:";
    for (const std::string& m : s.modules) modules += " " + m;
    lines.push_back(modules);
    return lines;
}

program::FileFacts SnapshotFacts(const Snapshot& s) {
    program::FileFacts facts;
    facts.notes = SnapshotLines(s);
    // What the processor saw in place of the RAM, by the port's lines (a
    // line set to input reads high): LORAM bit 0, HIRAM bit 1, CHAREN bit 2,
    // as the PLA maps them without a cartridge. The RAM under a ROM or the
    // I/O there was not the code running, so it is listed as data.
    const unsigned lines = (s.portData | ~s.portDirection) & 7;
    const bool loram = lines & 1, hiram = lines & 2, charen = lines & 4;
    std::string shown;
    auto hide = [&](unsigned first, unsigned last, const char* what) {
        facts.data.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)});
        shown += std::string(shown.empty() ? "" : ", ") + what + " at " + text::FormatRange(first, last);
    };
    if (loram && hiram) hide(0xA000, 0xBFFF, "BASIC ROM");
    if (loram || hiram) hide(0xD000, 0xDFFF, charen ? "I/O" : "character ROM");
    if (hiram) hide(0xE000, 0xFFFF, "KERNAL ROM");
    if (!shown.empty()) facts.notes.push_back("Seen instead of RAM, listed as data: " + shown);
    // The zero page (with the port) and the stack hold the running program's
    // variables, not code to start from.
    facts.data.push_back({0x0000, 0x01FF});
    facts.notes.push_back("Zero page and stack at $0000-$01FF listed as data");
    facts.entries.push_back({static_cast<std::uint16_t>(s.cpu.pc), "SNAPSHOT_PC"});
    auto byte = [](unsigned v) { return static_cast<std::uint8_t>(v); };
    facts.startState = program::StartState{byte(s.cpu.a),       byte(s.cpu.x),        byte(s.cpu.y),
                                  byte(s.cpu.sp),      byte(s.cpu.p),        static_cast<std::uint16_t>(s.cpu.pc),
                                  byte(s.portDirection), byte(s.portData)};
    return facts;
}

namespace {

bool ReadInto(OpenedFormat& opened, program::Notice& failure) {
    std::optional<Snapshot> snapshot = ReadSnapshot(opened.file.path, opened.file.bytes, failure, opened.warnings);
    if (!snapshot) return false;
    opened.contents = std::move(*snapshot);
    return true;
}

std::vector<std::string> DirectoryOf(const OpenedFormat& opened) { return SnapshotLines(*opened.AsSnapshot()); }

bool CodeOf(const OpenedFormat& opened, std::optional<unsigned>, FormatCode& code, program::Notice&) {
    // Checked by the reader to lie inside the file.
    const auto ram = std::span<const std::uint8_t>(opened.file.bytes).subspan(opened.AsSnapshot()->ramOffset, 0x10000);
    code.body.assign(ram.begin(), ram.end());
    code.address = 0;
    code.facts = SnapshotFacts(*opened.AsSnapshot());
    return true;
}

}  // namespace

extern const FormatReader kSnapshotReader = {FormatKind::Snapshot, ".vsf", "emulator snapshot", ReadInto, DirectoryOf,
                                             CodeOf, false};

}  // namespace korpel::formats
