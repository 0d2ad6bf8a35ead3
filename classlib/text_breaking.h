#pragma once

#include <QFontMetrics>
#include <QString>

namespace korpel::classlib {

// Breaks `text` into lines no wider than `width` in `metrics`' font, only
// after a blank or a path separator, so a file name is never cut inside a
// name; a single piece wider than `width` is elided in its middle. Line
// breaks already in the text stay.
QString BreakAtSeparators(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace korpel::classlib
