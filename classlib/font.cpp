#include "font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace korpel::classlib {

namespace {

QFont Plain(const QString& family, const TFont& font) {
    QFont result(family);
    result.setPointSize(font.Size);
    result.setBold(font.Bold);
    return result;
}

// Monospace families of Debian's font packages, the most common first:
// fonts-dejavu-core, fonts-liberation(2), fonts-noto-core, fonts-noto-mono,
// fonts-hack, fonts-ubuntu, fonts-adobe-sourcecodepro, fonts-freefont-ttf,
// fonts-urw-base35.
const char* const kMonospaceFamilies[] = {
    "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Noto Mono", "Hack",
    "Ubuntu Mono",      "Source Code Pro", "FreeMono",       "Nimbus Mono PS",
};

// The family `family` stands for when it is installed and draws fixed-pitch.
QString FixedFamily(const QString& family, const TFont& font) {
    if (family.isEmpty()) return {};
    const QFont candidate = Plain(family, font);
    const QString matched = QFontInfo(candidate).family();
    // A missing family is silently replaced by some other; that one counts
    // only through its own name in the list.
    if (matched.compare(family, Qt::CaseInsensitive) != 0 && !QFontDatabase::families().contains(family))
        return {};
    return DrawsFixedPitch(candidate) ? matched : QString();
}

}  // namespace

bool DrawsFixedPitch(const QFont& font) {
    // The characters a listing is made of.
    static const QString kListing = QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz");
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    if (width <= 0) return false;
    for (QChar c : kListing)
        if (metrics.horizontalAdvance(c) != width) return false;
    return true;
}

QFont ToQFont(const TFont& font) {
    const QString named = QString::fromStdString(font.Name);
    if (font.Pitch != fpFixed) return Plain(named, font);

    // Some users of the font (the text view) take only the family name, so
    // hand on the family that draws, not the one asked for.
    QStringList candidates{named};
    for (const char* family : kMonospaceFamilies) candidates << QString::fromLatin1(family);
    candidates << QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    for (const QString& candidate : candidates) {
        const QString family = FixedFamily(candidate, font);
        if (!family.isEmpty()) return Plain(family, font);
    }
    for (const QString& family : QFontDatabase::families())
        if (DrawsFixedPitch(Plain(family, font))) return Plain(family, font);
    return Plain(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), font);
}

}  // namespace korpel::classlib
