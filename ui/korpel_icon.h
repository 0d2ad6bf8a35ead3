#pragma once

#include <QIcon>
#include <QImage>

namespace korpel::ui {

// The program's icon, drawn at `size` pixels square: a 6502 chip seen from
// above, with listing lines on its top. At 16 pixels it is drawn pixel by
// pixel and held in 256 colours.
QImage DrawKorpelIcon(int size);

// The window and application icon: the one 16 x 16 image.
QIcon KorpelIcon();

}  // namespace korpel::ui
