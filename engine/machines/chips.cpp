#include "machines/chips.h"

namespace korpel::machines {

namespace {

// MOS 6522 VIA: sixteen registers in the order of its data sheet (the same
// as cc65's _6522.h: prb, pra, ddrb, ddra, t1_lo ... pra2). The comments
// follow the C64's CIA wording where the two chips agree.
constexpr ChipRegister kVia[] = {
    {0x0, "PRB", "Port B"},
    {0x1, "PRA", "Port A"},
    {0x2, "DDRB", "Data direction - port B"},
    {0x3, "DDRA", "Data direction - port A"},
    {0x4, "T1_LO", "Timer 1 (LSB)"},
    {0x5, "T1_HI", "Timer 1 (MSB)"},
    {0x6, "T1_LATCH_LO", "Timer 1 latch (LSB)"},
    {0x7, "T1_LATCH_HI", "Timer 1 latch (MSB)"},
    {0x8, "T2_LO", "Timer 2 (LSB)"},
    {0x9, "T2_HI", "Timer 2 (MSB)"},
    {0xA, "SR", "Shift register"},
    {0xB, "ACR", "Auxiliary control register"},
    {0xC, "PCR", "Peripheral control register"},
    {0xD, "IFR", "Interrupt flag register"},
    {0xE, "IER", "Interrupt enable register"},
    {0xF, "PRA_NH", "Port A (no handshake)"},
};

// MOS 6520 PIA as the PET wires it (register select on A0 and A1): each
// port register is also its data direction register while bit 2 of its
// control register is clear. PET/CBM interface notes ("PET/CBM
// Interfaces", zimmers.net) and cc65's pet.h place the two at $E810, $E820.
constexpr ChipRegister kPia[] = {
    {0x0, "PRA", "Port A / data direction A"},
    {0x1, "CRA", "Control register A"},
    {0x2, "PRB", "Port B / data direction B"},
    {0x3, "CRB", "Control register B"},
};

// MOS 6545 CRTC: an index register and the data of the register it selects
// (cc65's _6545.h: ctrl, data).
constexpr ChipRegister kCrtc[] = {
    {0x0, "SELECT", "Register select"},
    {0x1, "DATA", "Register data"},
};

// MOS 6551 ACIA (cc65's _6551.h: data, status, cmd, ctrl).
constexpr ChipRegister kAcia[] = {
    {0x0, "DATA", "Transmit/receive data"},
    {0x1, "STATUS", "Status (write: reset)"},
    {0x2, "COMMAND", "Command register"},
    {0x3, "CONTROL", "Control register"},
};

// MOS 7360/8360 TED at $FF00: the registers in cc65's _ted.h order (t1_lo
// ... cursor_blink, enable_rom, enable_ram), what each does after the
// Plus/4 Encyclopedia's "TED Registers" (plus4world) and cc65's plus4.inc.
constexpr ChipRegister kTed[] = {
    {0x00, "T1_LO", "Timer 1 (LSB)"},
    {0x01, "T1_HI", "Timer 1 (MSB)"},
    {0x02, "T2_LO", "Timer 2 (LSB)"},
    {0x03, "T2_HI", "Timer 2 (MSB)"},
    {0x04, "T3_LO", "Timer 3 (LSB)"},
    {0x05, "T3_HI", "Timer 3 (MSB)"},
    {0x06, "CTRL1", "Control register 1 (mode/hide/rows/y-scroll)"},
    {0x07, "CTRL2", "Control register 2 (mode/columns/x-scroll)"},
    {0x08, "KEYBOARD", "Keyboard latch"},
    {0x09, "IRQ", "Interrupt status register"},
    {0x0A, "IRQ_ENABLE", "Interrupt enable register (raster MSb)"},
    {0x0B, "RASTER_IRQ", "Raster compare (lower 8 bits)"},
    {0x0C, "CURSOR_HI", "Cursor position (MSB)"},
    {0x0D, "CURSOR_LO", "Cursor position (LSB)"},
    {0x0E, "V1_FREQ_LO", "Voice 1 - frequency (LSB)"},
    {0x0F, "V2_FREQ_LO", "Voice 2 - frequency (LSB)"},
    {0x10, "V2_FREQ_HI", "Voice 2 - frequency (high bits)"},
    {0x11, "SOUND", "Sound control/volume"},
    {0x12, "BITMAP", "Bitmap base/voice 1 frequency (high bits)"},
    {0x13, "CHARSET", "Character set base/clock"},
    {0x14, "VIDEO", "Video matrix base"},
    {0x15, "BG0", "Screen page colour"},
    {0x16, "BG1", "Colour 1"},
    {0x17, "BG2", "Colour 2"},
    {0x18, "BG3", "Colour 3"},
    {0x19, "BORDER", "Screen border colour"},
    {0x1A, "RELOAD_HI", "Character position reload (MSB)"},
    {0x1B, "RELOAD_LO", "Character position reload (LSB)"},
    {0x1C, "RASTER_HI", "Raster line (MSb)"},
    {0x1D, "RASTER", "Raster line (lower 8 bits)"},
    {0x1E, "HPOS", "Horizontal position"},
    {0x1F, "BLINK", "Cursor blink/vertical sub-line"},
    {0x3E, "ROM_ON", "ROM select (write)"},
    {0x3F, "RAM_ON", "RAM select (write)"},
};

}  // namespace

std::span<const ChipRegister> Via6522() { return kVia; }
std::span<const ChipRegister> Pia6520() { return kPia; }
std::span<const ChipRegister> Crtc6545() { return kCrtc; }
std::span<const ChipRegister> Acia6551() { return kAcia; }
std::span<const ChipRegister> Ted() { return kTed; }

}  // namespace korpel::machines
