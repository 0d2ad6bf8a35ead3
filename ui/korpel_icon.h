#pragma once

#include <array>

#include <QIcon>
#include <QImage>

namespace korpel::ui {

// The program's icon, drawn at `size` pixels square: a 6502 chip seen from
// above, with listing lines on its top. At 16 pixels it is drawn pixel by
// pixel and held in 256 colours.
QImage DrawKorpelIcon(int size);

// The sizes the install ships, in pixels square.
inline constexpr std::array<int, 6> kKorpelIconSizes = {16, 32, 48, 64, 128, 256};

// The window and application icon at every size the install ships, so task
// bars and switchers need not scale the 16 x 16 one up.
QIcon KorpelIcon();

}  // namespace korpel::ui
