#include "formats/sid_file.h"
#include "formats/format_file.h"

#include <cstdio>

#include <algorithm>

#include "c64/rom_names.h"
#include "emulation/installed_interrupt.h"
#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "text/address_text.h"

namespace korpel::formats {

namespace {

// The PSID/RSID header, after HVSC's SID_file_format.txt. All numbers are
// big-endian; the data's own two-byte load address (when the header's is 0)
// is little-endian as in a program file.
//   $00  4  magic "PSID" or "RSID"        $16 32  name
//   $04  2  version (PSID 1-4, RSID 2-4)  $36 32  author
//   $06  2  data offset ($76 v1, $7C v2+) $56 32  released
//   $08  2  load address                  $76  2  flags (v2+)
//   $0A  2  init address                  $78  1  start page (v2+)
//   $0C  2  play address                  $79  1  page length (v2+)
//   $0E  2  songs (1-256)                 $7A  1  second SID address (v3+)
//   $10  2  start song (1-based)          $7B  1  third SID address (v4)
//   $12  4  speed (bit n: song n+1 on the CIA timer)
constexpr std::size_t kVersion1Header = 0x76;
constexpr std::size_t kVersion2Header = 0x7C;
constexpr unsigned kLowestRsidAddress = 0x07E8;  // the end of the screen and the BASIC start

// Flags (v2+): bit 0 MUS data, bit 1 PlaySID-specific (PSID) or C64 BASIC
// (RSID), bits 2-3 clock, 4-5 SID model, 6-7 second SID's model (v3+),
// 8-9 third SID's (v4); the rest is reserved, 0.
constexpr unsigned kMusFlag = 1u << 0;
constexpr unsigned kSpecificFlag = 1u << 1;
const char* const kClocks[] = {"unknown", "PAL", "NTSC", "PAL and NTSC"};
const char* const kModels[] = {"unknown", "6581", "8580", "6581 and 8580"};

unsigned ValidFlagBits(unsigned version) {
    return version >= 4 ? 0x03FF : version == 3 ? 0x00FF : 0x003F;
}

// A second or third SID's address byte: $D000 + 16 times the byte, for even
// bytes in $42-$7E ($D420-$D7E0) and $E0-$FE ($DE00-$DFE0).
unsigned ExtraSidAddress(unsigned byte) {
    const bool valid = byte % 2 == 0 && ((byte >= 0x42 && byte <= 0x7E) || (byte >= 0xE0 && byte <= 0xFE));
    return valid ? 0xD000 + 16 * byte : 0;
}

bool InRom(unsigned address) {
    return (address >= 0xA000 && address <= 0xBFFF) || address >= 0xD000;
}

}  // namespace

std::optional<std::uint16_t> RunInitForPlay(const SidTune& tune) {
    const SidHeader& h = tune.header;
    if (h.playAddress != 0 || (h.rsid && (h.flags & kSpecificFlag) != 0) || (h.flags & kMusFlag)) return std::nullopt;
    const std::size_t room = 0x10000u - tune.loadAddress;
    emulation::InitCall call;
    call.loadAddress = static_cast<std::uint16_t>(tune.loadAddress);
    call.data = std::span<const std::uint8_t>(tune.data).first(std::min(room, tune.data.size()));
    call.init = static_cast<std::uint16_t>(tune.initAddress);
    const unsigned song = h.startSong == 0 || (h.songs != 0 && h.startSong > h.songs) ? 1 : h.startSong;
    call.song = static_cast<std::uint8_t>(song - 1);
    call.port = h.rsid ? 0x37 : emulation::PsidInitPort(call.init);
    return emulation::InstalledInterrupt(call);
}

bool LooksLikeSid(std::span<const std::uint8_t> bytes) {
    const ByteFields fields(bytes);
    return fields.Matches(0, "PSID") || fields.Matches(0, "RSID");
}

unsigned SecondSidAddress(const SidHeader& header) {
    return header.version >= 3 ? ExtraSidAddress(header.secondSid) : 0;
}

unsigned ThirdSidAddress(const SidHeader& header) {
    return header.version >= 4 ? ExtraSidAddress(header.thirdSid) : 0;
}

std::optional<SidTune> ReadSid(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                               std::vector<program::Notice>& warnings) {
    const ByteFields f(bytes);
    const FormatNotices notices(path, failure, warnings);

    if (!LooksLikeSid(bytes)) return notices.Refuse("it is no SID tune: it does not begin with \"PSID\" or \"RSID\"");
    SidTune tune;
    SidHeader& h = tune.header;
    h.rsid = f.Matches(0, "RSID");
    const char* const kind = h.rsid ? "RSID" : "PSID";
    h.version = f.WordBE(0x04);
    if (h.version < (h.rsid ? 2u : 1u) || h.version > 4)
        return notices.Refuse(std::string("its ") + kind + " version " + std::to_string(h.version) + " is none of " +
                      (h.rsid ? "2-4" : "1-4"));
    const std::size_t headerSize = h.version == 1 ? kVersion1Header : kVersion2Header;
    if (bytes.size() < headerSize)
        return notices.Refuse("its header is cut short: " + std::to_string(bytes.size()) + " bytes of " +
                      std::to_string(headerSize));
    h.dataOffset = f.WordBE(0x06);
    h.loadAddress = f.WordBE(0x08);
    h.initAddress = f.WordBE(0x0A);
    h.playAddress = f.WordBE(0x0C);
    h.songs = f.WordBE(0x0E);
    h.startSong = f.WordBE(0x10);
    h.speed = f.LongBE(0x12);
    h.name = f.Text(0x16, 32);
    h.author = f.Text(0x36, 32);
    h.released = f.Text(0x56, 32);
    if (h.version >= 2) {
        h.flags = f.WordBE(0x76);
        h.startPage = f.Byte(0x78);
        h.pageLength = f.Byte(0x79);
        h.secondSid = f.Byte(0x7A);
        h.thirdSid = f.Byte(0x7B);
    }

    if (h.dataOffset < headerSize)
        return notices.Refuse("its data offset " + text::FormatAddress(h.dataOffset) + " lies inside the version " +
                      std::to_string(h.version) + " header of " + text::FormatAddress(static_cast<unsigned>(headerSize)) + " bytes");
    if (h.dataOffset > bytes.size())
        return notices.Refuse("its data offset " + text::FormatAddress(h.dataOffset) + " lies past the file's end");
    if (h.dataOffset != headerSize)
        notices.Warn("its data offset is " + text::FormatAddress(h.dataOffset) + ", not the version's " +
             text::FormatAddress(static_cast<unsigned>(headerSize)) + "; the data is read from there");

    std::size_t start = h.dataOffset;
    if (h.loadAddress == 0) {
        if (bytes.size() - start < 2) return notices.Refuse("its data holds no load address: the header's is 0");
        tune.loadAddress = f.WordLE(start);
        start += 2;
    } else {
        if (h.rsid) return notices.Refuse("an RSID tune's header load address must be 0, not " + text::FormatAddress(h.loadAddress));
        tune.loadAddress = h.loadAddress;
    }
    tune.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    if (tune.data.empty()) return notices.Refuse("it holds no data after its header");
    const unsigned end = tune.loadAddress + static_cast<unsigned>(tune.data.size()) - 1;
    if (end > 0xFFFF) notices.Warn("its data runs past $FFFF: " + std::to_string(end - 0xFFFF) + " bytes too many");
    const unsigned last = end > 0xFFFF ? 0xFFFF : end;
    auto inData = [&](unsigned a) { return a >= tune.loadAddress && a <= last; };

    const bool basic = h.rsid && (h.flags & kSpecificFlag) != 0;
    tune.initAddress = h.initAddress == 0 && !basic ? tune.loadAddress : h.initAddress;
    if (h.rsid) {
        if (h.playAddress != 0) return notices.Refuse("an RSID tune's play address must be 0, not " + text::FormatAddress(h.playAddress));
        if (h.speed != 0) return notices.Refuse("an RSID tune's speed field must be 0");
        if (tune.loadAddress < kLowestRsidAddress)
            return notices.Refuse("an RSID tune cannot load below " + text::FormatAddress(kLowestRsidAddress) + ", this one loads at " +
                          text::FormatAddress(tune.loadAddress));
        if (basic && h.initAddress != 0)
            return notices.Refuse("an RSID tune run by BASIC must have init address 0, not " + text::FormatAddress(h.initAddress));
        if (!basic && (tune.initAddress < kLowestRsidAddress || InRom(tune.initAddress)))
            return notices.Refuse("an RSID tune's init address " + text::FormatAddress(tune.initAddress) +
                          " lies below $07E8 or in ROM or I/O");
    }
    if (!basic && !inData(tune.initAddress)) notices.Warn("its init address " + text::FormatAddress(tune.initAddress) + " lies outside the data");
    if (h.playAddress != 0 && !inData(h.playAddress))
        notices.Warn("its play address " + text::FormatAddress(h.playAddress) + " lies outside the data");
    if (h.songs == 0 || h.songs > 256) notices.Warn("its song count " + std::to_string(h.songs) + " is none of 1-256");
    if (h.startSong == 0 || (h.songs != 0 && h.startSong > h.songs))
        notices.Warn("its start song " + std::to_string(h.startSong) + " is no song of the tune; players start with 1");
    if ((h.flags & ~ValidFlagBits(h.version)) != 0)
        notices.Warn("its flags " + text::FormatAddress(h.flags) + " set bits this version leaves reserved");
    if (h.version >= 2) {
        const unsigned pageStart = h.startPage << 8, pageEnd = pageStart + (h.pageLength << 8);
        const bool pages = h.startPage != 0 && h.startPage != 0xFF;
        if (!pages && h.pageLength != 0)
            notices.Warn("its page length is " + std::to_string(h.pageLength) + " where the start page " +
                 text::FormatByte(h.startPage) + " gives none");
        else if (pages && h.pageLength == 0)
            notices.Warn("its page length is 0 where the start page " + text::FormatByte(h.startPage) + " gives free pages");
        else if (pages && pageEnd > 0x10000)
            notices.Warn("its free pages from " + text::FormatAddress(pageStart) + " run past $FFFF: " +
                         std::to_string((pageEnd - 0x10000) >> 8) + " of its " + std::to_string(h.pageLength) +
                         " pages too many");
        if (pages && h.pageLength != 0 && pageStart <= last && pageEnd > tune.loadAddress)
            notices.Warn("its free pages from " + text::FormatAddress(pageStart) + " overlap the data");
    }
    if (h.version >= 3 && h.secondSid != 0 && SecondSidAddress(h) == 0)
        notices.Warn("its second SID address byte " + text::FormatByte(h.secondSid) + " names no SID address");
    if (h.version == 3 && h.thirdSid != 0) notices.Warn("its reserved byte $7B is " + text::FormatByte(h.thirdSid) + ", not 0");
    if (h.version >= 4 && h.thirdSid != 0) {
        if (ThirdSidAddress(h) == 0) notices.Warn("its third SID address byte " + text::FormatByte(h.thirdSid) + " names no SID address");
        else if (ThirdSidAddress(h) == SecondSidAddress(h)) notices.Warn("its third SID address is its second's");
    }
    return tune;
}

std::vector<std::string> SidHeaderLines(const SidTune& tune) {
    const SidHeader& h = tune.header;
    const unsigned size = static_cast<unsigned>(tune.data.size());
    const unsigned end = tune.loadAddress + size - 1;
    std::vector<std::string> lines;
    lines.push_back("Name: " + h.name);
    lines.push_back("Author: " + h.author);
    lines.push_back("Released: " + h.released);
    lines.push_back(std::string("Format: ") + (h.rsid ? "RSID" : "PSID") + " version " + std::to_string(h.version));
    lines.push_back("Load: " + text::FormatRange(tune.loadAddress, end > 0xFFFF ? 0xFFFF : end) +
                    (h.loadAddress == 0 ? " (from the data)" : ""));
    const bool basic = h.rsid && (h.flags & kSpecificFlag) != 0;
    lines.push_back("Init: " + (basic ? std::string("none (run by BASIC)") : text::FormatAddress(tune.initAddress)));
    lines.push_back("Play: " + (h.playAddress != 0 ? text::FormatAddress(h.playAddress) : std::string("0 (the init installs it)")));
    lines.push_back("Songs: " + std::to_string(h.songs) + ", start song " + std::to_string(h.startSong));
    if (!h.rsid && h.playAddress != 0) {
        char speed[16];
        std::snprintf(speed, sizeof speed, "$%08X", static_cast<unsigned>(h.speed));
        lines.push_back(std::string("Speed: ") + speed + " (a set bit: that song on the CIA timer)");
    }
    if (h.version >= 2) {
        lines.push_back(std::string("Clock: ") + kClocks[h.flags >> 2 & 3]);
        lines.push_back(std::string("SID model: ") + kModels[h.flags >> 4 & 3]);
        if (h.flags & kMusFlag) lines.push_back("Data: Compute!'s Sidplayer MUS data");
        if (h.flags & kSpecificFlag)
            lines.push_back(h.rsid ? "Runs as: a C64 BASIC program" : "Player: PlaySID specific");
        if (h.startPage == 0)
            lines.push_back("Free pages: none needed outside the data");
        else if (h.startPage == 0xFF)
            lines.push_back("Free pages: none");
        else if (h.pageLength == 0)
            lines.push_back("Free pages: none given (page length 0)");
        else  // no further than $FFFF, where memory ends
            lines.push_back("Free pages: " +
                            text::FormatRange(h.startPage << 8, std::min(((h.startPage + h.pageLength) << 8) - 1, 0xFFFFu)));
    }
    auto extra = [&](const char* which, unsigned address, unsigned modelBits) {
        const unsigned model = modelBits == 0 ? h.flags >> 4 & 3 : modelBits;
        lines.push_back(std::string(which) + ": " + text::FormatAddress(address) + ", model " + kModels[model]);
    };
    if (SecondSidAddress(h)) extra("Second SID", SecondSidAddress(h), h.flags >> 6 & 3);
    if (ThirdSidAddress(h)) extra("Third SID", ThirdSidAddress(h), h.flags >> 8 & 3);
    return lines;
}

program::FileFacts SidFacts(const SidTune& tune) {
    program::FileFacts facts;
    facts.notes = SidHeaderLines(tune);
    const SidHeader& h = tune.header;
    if (h.flags & kMusFlag) {
        // Sidplayer's music data, for a player the host merges in: no code.
        const unsigned end = tune.loadAddress + static_cast<unsigned>(tune.data.size()) - 1;
        facts.data.push_back({static_cast<std::uint16_t>(tune.loadAddress), static_cast<std::uint16_t>(end > 0xFFFF ? 0xFFFF : end)});
        return facts;
    }
    const bool basic = h.rsid && (h.flags & kSpecificFlag) != 0;
    if (!basic) {
        facts.entries.push_back({static_cast<std::uint16_t>(tune.initAddress), "INIT"});
        facts.start = static_cast<std::uint16_t>(tune.initAddress);  // a run calls init, as a player does
    }
    // Play 0: init installs the routine as its interrupt. Running init finds
    // it for certain, however the vector is set (copied, computed, the
    // 6510's own vector with the KERNAL banked out); where it finds nothing
    // the analysis's vector rule names what init stores into the IRQ
    // vector. Where both find one and they differ, the run's wins: the
    // vector rule reads the stores, the run sees the vector init left.
    if (h.playAddress != 0) {
        facts.entries.push_back({static_cast<std::uint16_t>(h.playAddress), "PLAY"});
    } else if (const std::optional<std::uint16_t> play = RunInitForPlay(tune)) {
        facts.entries.push_back({*play, "PLAY"});
        facts.notes.push_back("Play found by running init: " + text::FormatAddress(*play) + ", the interrupt it installs");
    } else {
        facts.interruptName = "PLAY";
    }
    // The extra SIDs' registers, named as the first SID's are with its
    // "SID_" turned into "SID2_" or "SID3_".
    const unsigned extras[] = {SecondSidAddress(h), ThirdSidAddress(h)};
    for (int i = 0; i < 2; ++i) {
        if (extras[i] == 0) continue;
        const std::string prefix = i == 0 ? "SID2_" : "SID3_";
        for (const c64::MachineSymbol& reg : c64::IoRegisters()) {
            if (reg.address < 0xD400 || reg.address > 0xD41F) continue;
            const std::string name = reg.name;
            facts.symbols.push_back({static_cast<std::uint16_t>(extras[i] + (reg.address - 0xD400)),
                                     prefix + (name.rfind("SID_", 0) == 0 ? name.substr(4) : name)});
        }
    }
    return facts;
}

namespace {

bool ReadInto(OpenedFormat& opened, program::Notice& failure) {
    std::optional<SidTune> tune = ReadSid(opened.file.path, opened.file.bytes, failure, opened.warnings);
    if (!tune) return false;
    opened.contents = std::move(*tune);
    return true;
}

std::vector<std::string> DirectoryOf(const OpenedFormat& opened) { return SidHeaderLines(*opened.AsSid()); }

bool CodeOf(const OpenedFormat& opened, std::optional<unsigned>, FormatCode& code, program::Notice&) {
    const SidTune& tune = *opened.AsSid();
    code.body = tune.data;
    code.address = tune.loadAddress;
    code.facts = SidFacts(tune);
    return true;
}

}  // namespace

extern const FormatReader kSidReader = {FormatKind::Sid, ".sid", "SID tune", ReadInto, DirectoryOf, CodeOf, false};

}  // namespace korpel::formats
