#include "window_placement.h"

#include <algorithm>

namespace korpel::classlib {

QRect PlaceOnScreen(const QRect& wanted, const QRect& available) {
    if (available.isEmpty() || available.contains(wanted)) return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    const int x = std::clamp(wanted.x(), available.x(), available.x() + available.width() - size.width());
    const int y = std::clamp(wanted.y(), available.y(), available.y() + available.height() - size.height());
    return {QPoint(x, y), size};
}

}  // namespace korpel::classlib
