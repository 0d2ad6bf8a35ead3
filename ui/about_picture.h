#pragma once

#include <QPixmap>

namespace korpel::ui {

// The About box's picture, 71 x 76 pixels: a blue screen with a listing
// above the 6502 chip it came from.
QPixmap DrawAboutPicture();

}  // namespace korpel::ui
