#include "about_picture.h"

#include <QImage>
#include <QPainter>

#include "artwork_palette.h"

namespace korpel::ui {

namespace {

const QColor kScreen(0x40, 0x32, 0xA8);
const QColor kText(0xA8, 0xA0, 0xFF);

}  // namespace

QPixmap DrawAboutPicture() {
    QImage image(71, 76, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);

    // The screen, with lines of a listing: address, bytes, instruction.
    p.fillRect(0, 0, 71, 46, palette::kLightBlue);
    p.fillRect(5, 5, 61, 36, kScreen);
    const int widths[][3] = {{8, 10, 14}, {8, 14, 18}, {8, 6, 10}, {8, 14, 18}, {8, 10, 12}, {8, 6, 10}};
    int y = 8;
    for (const auto& w : widths) {
        p.fillRect(8, y, w[0], 2, kText);
        p.fillRect(19, y, w[1], 2, kText);
        p.fillRect(36, y, w[2], 2, kText);
        y += 5;
    }
    p.fillRect(8, y, 3, 3, kText);  // the cursor

    // The chip, pins to both sides.
    for (int x = 14; x <= 54; x += 5) {
        p.fillRect(x, 50, 3, 3, palette::kPin);
        p.fillRect(x, 72, 3, 3, palette::kPin);
    }
    p.fillRect(10, 53, 51, 19, palette::kChipEdge);
    p.fillRect(12, 55, 47, 15, palette::kChipBody);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette::kChipEdge);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 62.5), 3, 3);
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace korpel::ui
