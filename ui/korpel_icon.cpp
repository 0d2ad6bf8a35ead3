#include "korpel_icon.h"

#include <QPainter>
#include <QPixmap>

#include "artwork_palette.h"

namespace korpel::ui {

namespace {

const QColor kPinShade(0x80, 0x80, 0x80);
const QColor kNotch(0x14, 0x14, 0x18);
const QColor kLineBright(0xB0, 0xA8, 0xFF);

}  // namespace

QImage DrawKorpelIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Laid out on a 16 x 16 grid; larger sizes are the same drawing scaled.
    p.scale(size / 16.0, size / 16.0);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    p.setPen(Qt::NoPen);

    for (int y = 2; y <= 12; y += 2) {
        p.fillRect(QRectF(2, y, 2, 1), palette::kPin);
        p.fillRect(QRectF(12, y, 2, 1), palette::kPin);
        p.fillRect(QRectF(2, y + 0.5, 2, 0.5), size > 16 ? kPinShade : palette::kPin);
        p.fillRect(QRectF(12, y + 0.5, 2, 0.5), size > 16 ? kPinShade : palette::kPin);
    }
    p.fillRect(QRectF(4, 1, 8, 14), palette::kChipEdge);
    p.fillRect(QRectF(5, 2, 6, 12), palette::kChipBody);
    p.fillRect(QRectF(7, 1, 2, 1), kNotch);

    p.fillRect(QRectF(6, 4, 4, 1), kLineBright);
    p.fillRect(QRectF(6, 7, 3, 1), palette::kLightBlue);
    p.fillRect(QRectF(6, 10, 4, 1), palette::kLightBlue);
    p.fillRect(QRectF(6, 12, 2, 1), palette::kLightBlue);
    p.end();

    if (size == 16) return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return image;
}

QIcon KorpelIcon() {
    QIcon icon;
    for (int size : kKorpelIconSizes) icon.addPixmap(QPixmap::fromImage(DrawKorpelIcon(size)));
    return icon;
}

}  // namespace korpel::ui
