#include "debugging/screen_view.h"

namespace korpel::debugging {

// The VIC's view of memory: 16 KiB banks chosen by CIA 2's port A bits 0-1
// (inverted), the screen at $D018 bits 4-7 times $400 and the characters at
// bits 1-3 times $800 inside the bank, the character ROM in place of RAM at
// $1000-$1FFF of banks 0 and 2; $D011 bit 5 bitmap, bit 6 extended colour,
// bit 4 the display on; $D016 bit 4 multicolour (Mapping the Commodore 64,
// $D011, $D016, $D018 (bit 3: the bitmap at $2000 of the bank), $DD00; Christian Bauer, "The MOS 6567/6569 video
// controller", 2.4 and 3.7).
ScreenView ReadScreen(const emulation::C64Machine& machine) {
    ScreenView view;
    const unsigned bank = (3u - (machine.CiaPortA(2) & 3u)) * 0x4000u;
    const std::uint8_t d011 = machine.VicRegister(0x11), d016 = machine.VicRegister(0x16),
                       d018 = machine.VicRegister(0x18);
    view.screen = static_cast<std::uint16_t>(bank + (d018 >> 4) * 0x400u);
    const unsigned chars = ((d018 >> 1) & 7u) * 0x800u;
    const bool rom = (bank == 0 || bank == 0x8000) && chars >= 0x1000 && chars < 0x2000;
    if (!rom) view.charset = static_cast<std::uint16_t>(bank + chars);
    view.lowerCase = rom && (d018 & 0x02) != 0;
    view.blank = (d011 & 0x10) == 0;
    view.bitmap = static_cast<std::uint16_t>(bank + ((d018 & 0x08) ? 0x2000u : 0u));
    view.multicolourBitmap = (d016 & 0x10) != 0;
    if (d011 & 0x20)
        view.mode = ScreenView::Mode::Bitmap;
    else if (d011 & 0x40)
        view.mode = ScreenView::Mode::ExtendedColour;
    else if (d016 & 0x10)
        view.mode = ScreenView::Mode::MulticolourText;
    view.border = machine.VicRegister(0x20) & 0x0F;
    for (unsigned i = 0; i < 4; ++i) view.background[i] = machine.VicRegister(0x21 + i) & 0x0F;
    const auto ram = machine.Ram();
    for (unsigned i = 0; i < 1000; ++i) {
        view.codes[i] = ram[static_cast<std::uint16_t>(view.screen + i)];
        view.colours[i] = machine.ColourRam(i);
    }
    return view;
}

}  // namespace korpel::debugging
