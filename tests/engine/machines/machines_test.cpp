// The other Commodore machines: which one a program is found to be for, the
// registers each names, and code for the 1541 drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "machines/machine_choice.h"
#include "program_images.h"

namespace korpel {
namespace {

using machines::MachineId;
using test::Bytes;

// A one-line BASIC stub "10 SYS<start+12>" (its text bytes `text` when
// given), followed by `code`, which the SYS reaches.
Bytes WithStub(std::uint16_t start, const Bytes& code, Bytes text = {}) {
    const int entry = start + 12 + (text.empty() ? 0 : static_cast<int>(text.size()) + 1);
    Bytes line = text;
    if (!line.empty()) line.push_back(':');
    line.push_back(0x9E);
    for (const char c : std::to_string(entry)) line.push_back(static_cast<std::uint8_t>(c));
    const std::uint16_t next = static_cast<std::uint16_t>(start + 4 + line.size() + 1);
    Bytes body = {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8), 10, 0};
    body.insert(body.end(), line.begin(), line.end());
    body.insert(body.end(), {0, 0, 0});
    body.insert(body.end(), code.begin(), code.end());
    return body;
}

// The listing's lines, each as written.
std::vector<std::string> ListingLines(const program::ProgramImage& image, listing::ListingOptions options) {
    program::StringSink sink;
    listing::WriteListing(image, options, c64::LookupDeviceComment, sink);
    std::vector<std::string> lines;
    std::istringstream in(sink.text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Programs for each machine, written by hand, and what the header says of
// them: the BASIC line at the machine's start, with the registers the code
// writes deciding between the machines that share a start, the C64 when
// nothing tells.
TEST(ChooseMachine, FindsTheMachineFromItsBasicLineAndRegisters) {
    const Bytes vicBorder = {0xA9, 0x08, 0x8D, 0x0F, 0x90, 0x60};  // LDA #$08 STA $900F RTS
    const Bytes tedBorder = {0xA9, 0x08, 0x8D, 0x19, 0xFF, 0x60};  // STA $FF19
    const Bytes petCharset = {0xA9, 0x0E, 0x8D, 0x4C, 0xE8, 0x60};  // STA $E84C
    const Bytes vicMemory = {0xA9, 0xF2, 0x8D, 0x05, 0x90, 0x60};  // STA $9005
    const Bytes mmu = {0xA9, 0x00, 0x8D, 0x00, 0xFF, 0x60};        // STA $FF00
    const Bytes rts = {0x60};
    const Bytes graphic = {0xDE, '1'};                              // BASIC 3.5's GRAPHIC1
    const Bytes dload = {0xD6, '"', 'X', '"'};                      // BASIC 4's DLOAD"X"
    const struct {
        std::uint16_t load;
        Bytes body;
        MachineId machine;
        const char* note;
    } cases[] = {
        {0x1001, WithStub(0x1001, vicBorder), MachineId::Vic20,
         "machine: VIC-20 (a BASIC line at $1001 and VIC and VIA registers)"},
        {0x1001, WithStub(0x1001, tedBorder), MachineId::Plus4,
         "machine: Plus/4 (a BASIC line at $1001 and TED registers)"},
        {0x1001, WithStub(0x1001, rts, graphic), MachineId::Plus4, "machine: Plus/4 (a BASIC line at $1001)"},
        {0x1001, WithStub(0x1001, rts), MachineId::Vic20, "machine: VIC-20 (a BASIC line at $1001)"},
        {0x0401, WithStub(0x0401, petCharset), MachineId::Pet,
         "machine: PET (a BASIC line at $0401 and PIA, VIA and CRTC registers)"},
        {0x0401, WithStub(0x0401, vicMemory), MachineId::Vic20,
         "machine: VIC-20 (a BASIC line at $0401 and VIC and VIA registers)"},
        {0x0401, WithStub(0x0401, rts, dload), MachineId::Pet, "machine: PET (a BASIC line at $0401)"},
        {0x0401, WithStub(0x0401, rts), MachineId::Pet, "machine: PET (a BASIC line at $0401)"},
        {0x1201, WithStub(0x1201, rts), MachineId::Vic20, "machine: VIC-20 (a BASIC line at $1201)"},
        {0x1C01, WithStub(0x1C01, mmu), MachineId::C128, "machine: C128 (a BASIC line at $1C01)"},
        {0x0801, WithStub(0x0801, tedBorder), MachineId::C64, ""},
        {0x1001, vicBorder, MachineId::C64, ""},  // no BASIC line: nothing tells
        {0xC000, tedBorder, MachineId::C64, ""},
    };
    for (const auto& c : cases) {
        const machines::MachineChoice choice = machines::ChooseMachine(std::nullopt, c.load, c.body);
        EXPECT_EQ(choice.id, c.machine) << c.note;
        EXPECT_EQ(choice.Note(), c.note);
        // The header says it, in the plain and in the analysed listing.
        for (const int analyse : {0, 1}) {
            listing::ListingOptions options;
            options.Analyze = analyse;
            const std::vector<std::string> lines = ListingLines(test::ImageOf(c.load, c.body), options);
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[1], "; Disassembly of demo.prg");
            EXPECT_EQ(lines[2], *c.note ? "; " + std::string(c.note) : std::string()) << c.note;
        }
    }
    // A machine chosen is taken as it is and said to be chosen.
    const machines::MachineChoice chosen = machines::ChooseMachine(MachineId::Drive1541, 0x0801, WithStub(0x0801, rts));
    EXPECT_EQ(chosen.id, MachineId::Drive1541);
    EXPECT_EQ(chosen.Note(), "machine: 1541 drive (chosen)");
}

// A store to each register a machine's published tables describe, with the
// comment the listing gives it and the equate the analysed listing defines.
// The registers and what they do are those of: cc65's asminc/vic20.inc (VIC
// at $9000, VIA1 $9110, VIA2 $9120, each VIA's sixteen in the 6522's order);
// ACME's ACME_Lib/cbm/c128 mmu.a, vdc.a and vic.a (MMU $D500-$D50B and
// $FF00-$FF04, VDC $D600/$D601, VIC-IIe $D02F/$D030); cc65's include/_ted.h
// (TED from $FF00, ROM and RAM select at $FF3E/$FF3F) and plus4.h (ACIA
// $FD00); cc65's include/pet.h and "PET/CBM Interfaces" (PIA1 $E810, PIA2
// $E820, VIA $E840, CRTC $E880); the 1541 DOS source's iodefsf.src and The
// Anatomy of the 1541's memory map (VIA1 $1800 serial bus, VIA2 $1C00 drive).
TEST(MachineRegisters, EachMachineNamesTheRegistersItsTablesDescribe) {
    const struct {
        MachineId machine;
        std::uint16_t address;
        const char* equate;   // empty: no name
        const char* comment;  // empty: no comment
    } cases[] = {
        {MachineId::Vic20, 0x9000, "VIC_ORIGIN_X", "VIC Screen x origin (interlace)"},
        {MachineId::Vic20, 0x9005, "VIC_MEMORY", "VIC Screen/charset pointers"},
        {MachineId::Vic20, 0x900E, "VIC_VOLUME", "VIC Auxiliary colour/volume"},
        {MachineId::Vic20, 0x900F, "VIC_COLOR", "VIC Screen/border colour, reverse mode"},
        {MachineId::Vic20, 0x9110, "VIA1_PRB", "VIA#1 Port B"},
        {MachineId::Vic20, 0x911E, "VIA1_IER", "VIA#1 Interrupt enable register"},
        {MachineId::Vic20, 0x9120, "VIA2_PRB", "VIA#2 Port B (keyboard columns)"},
        {MachineId::Vic20, 0x9124, "VIA2_T1_LO", "VIA#2 Timer 1 (LSB)"},
        {MachineId::Vic20, 0x912B, "VIA2_ACR", "VIA#2 Auxiliary control register"},
        {MachineId::Vic20, 0xD020, "", ""},  // the C64's VIC-II is none of the VIC-20's
        {MachineId::C128, 0xD500, "MMU_CR_IO", "MMU Configuration register"},
        {MachineId::C128, 0xD505, "MMU_MCR", "MMU Mode configuration (CPU/C64 mode/40-80 key)"},
        {MachineId::C128, 0xD50B, "MMU_VR", "MMU Version register"},
        {MachineId::C128, 0xD50C, "", ""},  // past the MMU: no SID mirror on the C128
        {MachineId::C128, 0xD600, "VDC_ADDRESS", "VDC Register select (read: status)"},
        {MachineId::C128, 0xD601, "VDC_DATA", "VDC Register data"},
        {MachineId::C128, 0xD02F, "VIC_KEYBOARD", "VIC Extra keyboard lines"},
        {MachineId::C128, 0xD030, "VIC_CLOCK", "VIC Clock rate (1/2 MHz)"},
        {MachineId::C128, 0xD020, "VIC_BORDER", "VIC Screen border colour"},
        {MachineId::C128, 0xD418, "SID_MODE_VOL", "SID Filter mode/master volume"},
        {MachineId::C128, 0xFF00, "MMU_CR", "MMU Configuration register"},
        {MachineId::C128, 0xFF03, "MMU_LCRC", "MMU Load configuration C"},
        {MachineId::Plus4, 0xFF06, "TED_CTRL1", "TED Control register 1 (mode/hide/rows/y-scroll)"},
        {MachineId::Plus4, 0xFF08, "TED_KEYBOARD", "TED Keyboard latch"},
        {MachineId::Plus4, 0xFF15, "TED_BG0", "TED Screen page colour"},
        {MachineId::Plus4, 0xFF19, "TED_BORDER", "TED Screen border colour"},
        {MachineId::Plus4, 0xFF3E, "TED_ROM_ON", "TED ROM select (write)"},
        {MachineId::Plus4, 0xFF3F, "TED_RAM_ON", "TED RAM select (write)"},
        {MachineId::Plus4, 0xFD00, "ACIA_DATA", "ACIA Transmit/receive data"},
        {MachineId::C16, 0xFF19, "TED_BORDER", "TED Screen border colour"},
        {MachineId::C16, 0xFD00, "", ""},  // the C16 has no ACIA
        {MachineId::Pet, 0xE810, "PIA1_PRA", "PIA#1 Port A (keyboard row select, cassette switches)"},
        {MachineId::Pet, 0xE812, "PIA1_PRB", "PIA#1 Port B (keyboard row in)"},
        {MachineId::Pet, 0xE821, "PIA2_CRA", "PIA#2 Control register A (NDAC out, ATN in)"},
        {MachineId::Pet, 0xE84C, "VIA_PCR", "VIA Peripheral control register (character set)"},
        {MachineId::Pet, 0xE848, "VIA_T2_LO", "VIA Timer 2 (LSB)"},
        {MachineId::Pet, 0xE880, "CRTC_SELECT", "CRTC Register select"},
        {MachineId::Pet, 0xE881, "CRTC_DATA", "CRTC Register data"},
        {MachineId::Drive1541, 0x1800, "VIA1_PRB", "VIA#1 Port B (serial bus, device number)"},
        {MachineId::Drive1541, 0x1805, "VIA1_T1_HI", "VIA#1 Timer 1 (MSB)"},
        {MachineId::Drive1541, 0x1C00, "VIA2_PRB", "VIA#2 Port B (stepper/motor/LED/write protect/SYNC)"},
        {MachineId::Drive1541, 0x1C01, "VIA2_PRA", "VIA#2 Port A (GCR data)"},
        {MachineId::Drive1541, 0x1C0C, "VIA2_PCR", "VIA#2 Peripheral control register (BYTE READY/mode)"},
        {MachineId::C64, 0xD500, "", "SID Voice 1 - frequency (LSB) (mirror)"},
    };
    for (const auto& c : cases) {
        // STA addr, RTS at $C000.
        const Bytes body = {0x8D, static_cast<std::uint8_t>(c.address), static_cast<std::uint8_t>(c.address >> 8), 0x60};
        listing::ListingOptions plain;
        plain.Machine = c.machine;
        const std::vector<std::string> lines = ListingLines(test::ImageOf(0xC000, body), plain);
        const auto store = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("C000", 0) == 0; });
        ASSERT_NE(store, lines.end());
        const std::size_t semicolon = store->find("; ");
        // The plain listing ends a comment with a full stop.
        EXPECT_EQ(semicolon == std::string::npos ? "" : store->substr(semicolon + 2),
                  *c.comment ? std::string(c.comment) + "." : "")
            << machines::MachineOf(c.machine).name << " $" << std::hex << c.address;

        analysis::AnalysisOptions options;
        options.machine = c.machine;
        const analysis::AnalysedProgram program = analysis::Analyse(body, 0xC000, options);
        const std::string equate = program.symbols.empty() ? "" : program.symbols.front().name;
        EXPECT_EQ(equate, c.equate) << machines::MachineOf(c.machine).name << " $" << std::hex << c.address;
    }
}

// Drive code as a fast loader sends it to the 1541 with M-W: the activity
// LED on through $1C00, then a loop reading GCR bytes into a buffer as each
// arrives (BVC * waits for BYTE READY on the 6502's SO pin), a job code
// back in $0000 and RTS.
TEST(DriveCode, AHandWritten1541RoutineIsCodeWithTheDrivesNames) {
    const Bytes body = {
        0x78,              // 0500 SEI
        0xAD, 0x00, 0x1C,  // 0501 LDA $1C00
        0x09, 0x08,        // 0504 ORA #$08     LED on
        0x8D, 0x00, 0x1C,  // 0506 STA $1C00
        0xA0, 0x00,        // 0509 LDY #$00
        0x50, 0xFE,        // 050B BVC $050B
        0xB8,              // 050D CLV
        0xAD, 0x01, 0x1C,  // 050E LDA $1C01
        0x99, 0x00, 0x07,  // 0511 STA $0700,Y
        0xC8,              // 0514 INY
        0xD0, 0xF4,        // 0515 BNE $050B
        0xA9, 0x01,        // 0517 LDA #$01
        0x85, 0x00,        // 0519 STA $00
        0x58,              // 051B CLI
        0x60,              // 051C RTS
    };
    listing::ListingOptions options;
    options.Analyze = 1;
    options.ShowRawBytes = 0;
    options.Machine = MachineId::Drive1541;
    const std::vector<std::string> lines = ListingLines(test::ImageOf(0x0500, body, "drive.prg"), options);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    EXPECT_NE(text.find("; machine: 1541 drive (chosen)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VIA2_PRB  = $1C00"), std::string::npos) << text;
    EXPECT_NE(text.find("VIA2_PRA  = $1C01"), std::string::npos) << text;
    EXPECT_NE(text.find("JOB_CODES = $00"), std::string::npos) << text;
    // An instruction line: its start, then blanks up to the comment.
    auto has = [&](const std::string& instruction, const std::string& comment) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(instruction, 0) == 0 && l.size() >= comment.size() &&
                   l.compare(l.size() - comment.size(), comment.size(), comment) == 0 &&
                   l.find_first_not_of(' ', instruction.size()) == l.size() - comment.size();
        });
    };
    EXPECT_TRUE(has("0501  LDA VIA2_PRB", "; VIA#2 Port B (stepper/motor/LED/write protect/SYNC).")) << text;
    EXPECT_TRUE(has("0506  STA VIA2_PRB", "; VIA#2 Port B (stepper/motor/LED/write protect/SYNC).")) << text;
    EXPECT_NE(text.find("L_050B:\n050B  BVC L_050B\n"), std::string::npos) << text;
    EXPECT_TRUE(has("050E  LDA VIA2_PRA", "; VIA#2 Port A (GCR data).")) << text;
    EXPECT_NE(text.find("0519  STA JOB_CODES"), std::string::npos) << text;
    // Every byte is code.
    analysis::AnalysisOptions analysisOptions;
    analysisOptions.machine = MachineId::Drive1541;
    const analysis::AnalysedProgram program = analysis::Analyse(body, 0x0500, analysisOptions);
    for (const analysis::Item& item : program.items) EXPECT_EQ(item.kind, analysis::ItemKind::Instruction) << item.offset;
}

}  // namespace
}  // namespace korpel
