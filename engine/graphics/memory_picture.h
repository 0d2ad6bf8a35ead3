#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/indexed_picture.h"
#include "machines/machines.h"

namespace korpel::graphics {

// The VIC-II's ways of reading graphics out of memory.
enum class PictureMode : std::uint8_t {
    Sprites,    // 24 x 21, one bit a pixel, 64 bytes apart
    SpritesMc,  // 12 x 21 double-wide pixels, two bits each, 64 bytes apart
    Chars,      // 8 x 8, 8 bytes apart
    CharsMc,    // 4 x 8 double-wide pixels, 8 bytes apart
    Bitmap,     // 320 x 200 from 8,000 bytes in character-cell order
    BitmapMc,   // 160 x 200 double-wide pixels, the same order
    Screen,     // 40 x 25 screen codes (or the request's size) drawn with a character set
};

inline constexpr PictureMode kPictureModes[] = {PictureMode::Sprites, PictureMode::SpritesMc, PictureMode::Chars,
                                                PictureMode::CharsMc, PictureMode::Bitmap,    PictureMode::BitmapMc,
                                                PictureMode::Screen};

// The mode's name on the command line and in the settings ("sprites-mc").
std::string_view PictureModeName(PictureMode mode);
std::optional<PictureMode> PictureModeNamed(std::string_view name);
// Every name, for messages: "sprites, sprites-mc, ...".
std::string PictureModeNames();

// Whether the mode draws many small items (sprites, characters) rather than
// one whole picture (a bitmap, a screen).
bool HasItems(PictureMode mode);
// The bytes one item takes (a sprite's 64, a character's 8, a bitmap's
// 8,000, a screen's 1,000), and its size in pixels, multicolour pixels
// counted twice.
int ItemBytes(PictureMode mode);
int ItemWidth(PictureMode mode);
int ItemHeight(PictureMode mode);
// Items a row when none is asked for.
int DefaultColumns(PictureMode mode);

// Which colour each bit pattern draws in. Hires: a set bit is the
// foreground, a clear one the background. Multicolour sprites: 01
// multicolour 1 ($D025), 10 the sprite's colour (foreground), 11
// multicolour 2 ($D026). Multicolour characters: 01 multicolour 1 ($D022),
// 10 multicolour 2 ($D023), 11 the foreground (colour memory). Bitmaps
// take their colours from screen and colour memory when given them, these
// otherwise.
struct PictureColours {
    std::uint8_t background = 0;     // black
    std::uint8_t foreground = 1;     // white
    std::uint8_t multicolour1 = 11;  // dark grey
    std::uint8_t multicolour2 = 15;  // light grey
};

// What to draw: `count` items from `from`, `columns` to a row (items modes),
// or one bitmap or screen.
struct PictureRequest {
    PictureMode mode = PictureMode::Sprites;
    int from = 0;
    int count = 1;
    int columns = 8;
    PictureColours colours;
    int screenMemory = -1;  // bitmaps: the colours of each cell; -1 for the fixed colours
    int colourMemory = -1;  // multicolour bitmap, screen: the colour of each cell; -1 for the foreground
    int charset = -1;       // screen: the character set (2,048 bytes); required
    int screenColumns = 40;  // screen: its size in characters, the C64's; another machine's
    int screenRows = 25;     // (a VIC-20's 22 x 23) from engine/machines
};

// The program's bytes at their addresses; every other address holds
// nothing.
struct MemoryView {
    int loadAddress = 0;
    std::span<const std::uint8_t> body;

    bool Holds(std::int64_t address) const {
        return address >= loadAddress && address - loadAddress < static_cast<std::int64_t>(body.size());
    }
    // The byte at `address`, or -1 outside the program.
    int At(std::int64_t address) const {
        return Holds(address) ? body[static_cast<std::size_t>(address - loadAddress)] : -1;
    }
    // How many of `length` bytes from `first` lie outside the program.
    std::int64_t Outside(std::int64_t first, std::int64_t length) const;
};

// The request for `mode` from `from` in `memory` with what is not given
// filled in: as many items as the memory holds from `from` (at least one, at
// most kDefaultMostItems), the mode's usual columns, and for a screen the
// text screen of `machine` (the program's, chosen or found).
inline constexpr int kDefaultMostItems = 256;
PictureRequest RequestWithDefaults(PictureMode mode, int from, std::optional<int> count, std::optional<int> columns,
                                   const MemoryView& memory, std::optional<machines::MachineId> machine);

// Draws the request from memory. A byte outside the program draws as the
// background (a screen or colour byte outside it gives the fixed colour).
IndexedPicture DrawPicture(const MemoryView& memory, const PictureRequest& request);

// One line for each part of memory the request reads that lies partly or
// wholly outside the program: "$3000-$303F (sprites): 16 of 64 bytes lie
// outside the program". Empty when the program holds it all.
std::vector<std::string> OutsideWarnings(const MemoryView& memory, const PictureRequest& request);

// Why the request cannot be drawn (a screen with no character set, no
// items, a picture too large), or empty.
std::string RequestProblem(const PictureRequest& request);

}  // namespace korpel::graphics
