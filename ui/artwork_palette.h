#pragma once

#include <QColor>

namespace korpel::ui::palette {

// Colours shared by the program's icon and the About box's picture: a chip
// in the C64's blues.
inline const QColor kLightBlue(0x86, 0x7A, 0xDE);
inline const QColor kPin(0xC8, 0xC8, 0xC8);
inline const QColor kChipBody(0x2E, 0x2E, 0x34);
inline const QColor kChipEdge(0x58, 0x58, 0x62);

}  // namespace korpel::ui::palette
