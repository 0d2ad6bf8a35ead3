#include "window_placement.h"

namespace korpel::classlib {

QRect PlaceOnScreen(const QRect& wanted, const QRect& available) {
    if (available.isEmpty() || available.contains(wanted)) return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    const int x = available.x() + (available.width() - size.width()) / 2;
    const int y = available.y() + (available.height() - size.height()) / 2;
    return {QPoint(x, y), size};
}

}  // namespace korpel::classlib
