#include "font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace korpel::classlib {

namespace {

QFont Plain(const QString& family, const TFont& font) {
    QFont result(family);
    result.setPointSize(font.Size);
    result.setBold(font.Bold);
    return result;
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont wanted = Plain(QString::fromStdString(font.Name), font);
    if (font.Pitch != fpFixed) return wanted;

    // Asked for by name alone, a missing family silently becomes a
    // proportional one; the hints steer the match to a monospace family.
    wanted.setStyleHint(QFont::TypeWriter);
    wanted.setFixedPitch(true);
    QFontInfo matched(wanted);
    // Some users of the font (the text view) take only the family name, so
    // hand on the family that was matched, not the one asked for.
    if (matched.fixedPitch()) return Plain(matched.family(), font);
    return Plain(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), font);
}

}  // namespace korpel::classlib
