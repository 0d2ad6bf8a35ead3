#include "text_breaking.h"

#include <QStringList>

namespace korpel::classlib {

namespace {

// The pieces a line may break between: each ends after a blank or a '/'.
QStringList Pieces(const QString& line) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('/')) {
            pieces << line.mid(start, i + 1 - start);
            start = i + 1;
        }
    if (start < line.size()) pieces << line.mid(start);
    return pieces;
}

}  // namespace

QString BreakAtSeparators(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString current;
        bool any = false;
        for (QString piece : Pieces(line)) {
            if (metrics.horizontalAdvance(current + piece) <= width || current.isEmpty()) {
                if (current.isEmpty() && metrics.horizontalAdvance(piece) > width)
                    piece = metrics.elidedText(piece, Qt::ElideMiddle, width);
                current += piece;
                continue;
            }
            // A blank that ends a line is not shown.
            while (current.endsWith(QLatin1Char(' '))) current.chop(1);
            out << current;
            any = true;
            current = metrics.horizontalAdvance(piece) > width ? metrics.elidedText(piece, Qt::ElideMiddle, width)
                                                               : piece;
        }
        if (!current.isEmpty() || !any) out << current;
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace korpel::classlib
