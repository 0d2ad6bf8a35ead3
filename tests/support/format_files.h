#pragma once

// Builds SID tunes, cartridge images and emulator snapshots byte by byte from
// their published layouts (HVSC's SID_file_format.txt, the VICE manual's CRT
// and snapshot chapters), around code ACME assembles, for the readers' tests.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace korpel::test {

inline bool AcmeInstalled() { return std::system("command -v acme >/dev/null 2>&1") == 0; }

// `source` assembled by ACME into plain bytes (no load address); nothing
// when ACME fails.
inline std::optional<Bytes> AcmeBytes(const std::string& source) {
    TempDir dir;
    std::ofstream(dir.File("in.a")) << source;
    const std::string command = "acme -f plain -o '" + dir.File("out.bin") + "' '" + dir.File("in.a") + "' >'" +
                                dir.File("log.txt") + "' 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(dir.File("out.bin"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutBE16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
inline void PutBE32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutBE16(b, at, v >> 16);
    PutBE16(b, at + 2, v & 0xFFFF);
}
inline void PutLE16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLE32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutLE16(b, at, v & 0xFFFF);
    PutLE16(b, at + 2, v >> 16);
}
inline void PutText(Bytes& b, std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// The header fields of a tune; the defaults make a valid PSID v2.
struct SidFields {
    std::string magic = "PSID";
    unsigned version = 2;
    std::optional<unsigned> dataOffset;  // default: $76 for v1, $7C after
    unsigned load = 0x1000, init = 0x1000, play = 0x1015;  // the tests' player
    unsigned songs = 1, startSong = 1;
    std::uint32_t speed = 0;
    std::string name = "Test Tune", author = "Korpel", released = "2026 Korpel";
    unsigned flags = 0x0014;  // PAL, 6581
    unsigned startPage = 0, pageLength = 0, second = 0, third = 0;
    bool loadInData = false;  // the data begins with its load address (header load 0)
};

inline Bytes SidTuneBytes(const SidFields& f, const Bytes& code) {
    const std::size_t header = f.version == 1 ? 0x76 : 0x7C;
    Bytes b(header, 0);
    PutText(b, 0, f.magic);
    PutBE16(b, 0x04, f.version);
    PutBE16(b, 0x06, f.dataOffset.value_or(static_cast<unsigned>(header)));
    PutBE16(b, 0x08, f.loadInData ? 0 : f.load);
    PutBE16(b, 0x0A, f.init);
    PutBE16(b, 0x0C, f.play);
    PutBE16(b, 0x0E, f.songs);
    PutBE16(b, 0x10, f.startSong);
    PutBE32(b, 0x12, f.speed);
    PutText(b, 0x16, f.name);
    PutText(b, 0x36, f.author);
    PutText(b, 0x56, f.released);
    if (f.version >= 2) {
        PutBE16(b, 0x76, f.flags);
        b[0x78] = static_cast<std::uint8_t>(f.startPage);
        b[0x79] = static_cast<std::uint8_t>(f.pageLength);
        b[0x7A] = static_cast<std::uint8_t>(f.second);
        b[0x7B] = static_cast<std::uint8_t>(f.third);
    }
    if (f.loadInData) {
        b.push_back(static_cast<std::uint8_t>(f.load));
        b.push_back(static_cast<std::uint8_t>(f.load >> 8));
    }
    b.insert(b.end(), code.begin(), code.end());
    return b;
}

// A cartridge: the 64-byte header, then one CHIP packet per chip.
struct CrtChipFields {
    unsigned bank = 0, load = 0x8000, type = 0;
    Bytes image;
};
struct CrtFields {
    unsigned type = 0, exrom = 0, game = 1;  // an 8K cartridge
    unsigned version = 0x0100, headerLength = 0x40;
    std::string name = "KORPEL TEST";
};

inline Bytes CrtBytes(const CrtFields& f, const std::vector<CrtChipFields>& chips) {
    Bytes b(0x40, 0);
    PutText(b, 0, "C64 CARTRIDGE   ");
    PutBE32(b, 0x10, f.headerLength);
    PutBE16(b, 0x14, f.version);
    PutBE16(b, 0x16, f.type);
    b[0x18] = static_cast<std::uint8_t>(f.exrom);
    b[0x19] = static_cast<std::uint8_t>(f.game);
    PutText(b, 0x20, f.name);
    for (const CrtChipFields& c : chips) {
        Bytes p(0x10, 0);
        PutText(p, 0, "CHIP");
        PutBE32(p, 4, static_cast<std::uint32_t>(c.image.size() + 0x10));
        PutBE16(p, 8, c.type);
        PutBE16(p, 0x0A, c.bank);
        PutBE16(p, 0x0C, c.load);
        PutBE16(p, 0x0E, static_cast<unsigned>(c.image.size()));
        b.insert(b.end(), p.begin(), p.end());
        b.insert(b.end(), c.image.begin(), c.image.end());
    }
    return b;
}

// A VICE 3.7-style C64 snapshot: header, MAINCPU 1.2 (8-byte clock), C64MEM.
struct VsfFields {
    std::string machine = "C64";
    unsigned a = 0x11, x = 0x22, y = 0x33, sp = 0xF0, p = 0x24, pc = 0x0810;
    unsigned portData = 0x37, portDirection = 0x2F;
    bool withCpu = true, withMemory = true;
    unsigned cpuMajor = 1, cpuMinor = 2;
};

inline Bytes VsfModule(const std::string& name, unsigned major, unsigned minor, const Bytes& data) {
    Bytes m(0x16, 0);
    PutText(m, 0, name);
    m[0x10] = static_cast<std::uint8_t>(major);
    m[0x11] = static_cast<std::uint8_t>(minor);
    PutLE32(m, 0x12, static_cast<std::uint32_t>(data.size() + 0x16));
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

inline Bytes VsfBytes(const VsfFields& f, const Bytes& ram) {
    Bytes b(0x3A, 0);
    PutText(b, 0, "VICE Snapshot File\x1A");
    b[0x13] = 2;
    b[0x14] = 0;
    PutText(b, 0x15, f.machine);
    PutText(b, 0x25, "VICE Version\x1A");
    b[0x32] = 3;
    b[0x33] = 7;
    b[0x34] = 1;
    if (f.withCpu) {
        const std::size_t clock = f.cpuMajor == 1 && f.cpuMinor < 2 ? 4 : 8;
        Bytes cpu(clock + 7 + 8, 0);
        cpu[clock] = static_cast<std::uint8_t>(f.a);
        cpu[clock + 1] = static_cast<std::uint8_t>(f.x);
        cpu[clock + 2] = static_cast<std::uint8_t>(f.y);
        cpu[clock + 3] = static_cast<std::uint8_t>(f.sp);
        PutLE16(cpu, clock + 4, f.pc);
        cpu[clock + 6] = static_cast<std::uint8_t>(f.p);
        const Bytes m = VsfModule("MAINCPU", f.cpuMajor, f.cpuMinor, cpu);
        b.insert(b.end(), m.begin(), m.end());
    }
    if (f.withMemory) {
        Bytes mem(4, 0);
        mem[0] = static_cast<std::uint8_t>(f.portData);
        mem[1] = static_cast<std::uint8_t>(f.portDirection);
        mem[2] = 1;
        mem[3] = 1;
        Bytes full = ram;
        full.resize(0x10000, 0);
        mem.insert(mem.end(), full.begin(), full.end());
        mem.resize(mem.size() + 16, 0);
        const Bytes m = VsfModule("C64MEM", 0, 1, mem);
        b.insert(b.end(), m.begin(), m.end());
    }
    const Bytes cia = VsfModule("CIA1", 2, 2, Bytes(32, 0));
    b.insert(b.end(), cia.begin(), cia.end());
    return b;
}

}  // namespace korpel::test
