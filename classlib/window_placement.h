#pragma once

#include <QRect>

namespace korpel::classlib {

// Where a window whose outer rectangle is `wanted` opens on a screen whose
// free area is `available`: where asked wherever it fits; otherwise centred
// on the area (a window pushed against its corner looks lost), and made
// smaller only where the area itself is smaller than the window.
QRect PlaceOnScreen(const QRect& wanted, const QRect& available);

}  // namespace korpel::classlib
