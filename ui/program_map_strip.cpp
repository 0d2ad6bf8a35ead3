#include "program_map_strip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>

#include "event_dispatch.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

QRgb Shade(int shade) {
    const graphics::StripColour c = graphics::kStripShadeColours[shade];
    return qRgb(c.r, c.g, c.b);
}
const QColor kMark(graphics::kStripMarkColour.r, graphics::kStripMarkColour.g, graphics::kStripMarkColour.b);
constexpr int kMarkBand = 3;
// Code that ran under the debugger: a band on the right edge.
const QColor kRan(0x18, 0x18, 0x18);
constexpr int kRanBand = 4;

// The first item on or after `line`, or null.
const listing::ListedItem* ItemFromLine(const listing::ListingMap& map, std::int64_t line) {
    const auto& items = map.Items();
    auto it = std::lower_bound(items.begin(), items.end(), line,
                               [](const listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

QColor ShadeColour(graphics::StripShade shade) { return QColor(Shade(static_cast<int>(shade))); }
QColor MarkColour() { return kMark; }

ProgramMapStrip::ProgramMapStrip(QsciScintilla& view) : QWidget(&view), view_(view) {
    setObjectName(QStringLiteral("programMap"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("The whole program: code, data, text, graphics; click to go there"));
    view_.viewport()->installEventFilter(this);
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    hide();
}

void ProgramMapStrip::SetShown(bool shown) {
    if (shown == isVisible()) return;
    if (shown) {
        oldMargin_ = view_.SendScintilla(Sci::SCI_GETMARGINRIGHT);
        view_.SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, static_cast<long>(kWidth + 2));
        Place();
        show();
        raise();
    } else {
        hide();
        view_.SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, oldMargin_);
    }
}

void ProgramMapStrip::SetListing(const listing::ListingMap* map, std::vector<graphics::MarkedStretch> marks) {
    map_ = map;
    marks_ = std::move(marks);
    Rebuild();
    update();
}

void ProgramMapStrip::SetRan(std::vector<graphics::MarkedStretch> ran) {
    if (ran.empty() && ran_.empty()) return;
    ran_ = std::move(ran);
    Rebuild();
    update();
}

void ProgramMapStrip::Place() {
    const QRect viewport = view_.viewport()->geometry();
    setGeometry(viewport.right() + 1 - kWidth, viewport.top(), kWidth, viewport.height());
    Rebuild();
}

bool ProgramMapStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        isVisible())
        Place();
    return QWidget::eventFilter(watched, event);
}

void ProgramMapStrip::Rebuild() {
    const int rows = height();
    rows_ = QImage();
    if (!map_ || rows <= 0 || map_->BodyLength() <= 0) return;
    const std::vector<graphics::StripRow> strip = graphics::ProgramStrip(*map_, rows, marks_);
    rows_ = QImage(3, rows, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r) {
        const graphics::StripRow& row = strip[static_cast<std::size_t>(r)];
        rows_.setPixel(0, r, Shade(static_cast<int>(row.shade)));
        rows_.setPixel(1, r, row.marked ? kMark.rgb() : Shade(static_cast<int>(row.shade)));
        rows_.setPixel(2, r, Shade(static_cast<int>(row.shade)));
    }
    for (const graphics::MarkedStretch& ran : ran_) {
        const graphics::StripSpan span = graphics::StripRowsOf(map_->BodyLength(), rows, ran.first, ran.last);
        for (int r = std::max(0, span.top); r <= std::min(rows - 1, span.bottom); ++r) rows_.setPixel(2, r, kRan.rgb());
    }
}

graphics::StripSpan ProgramMapStrip::ViewRows() const {
    if (!map_ || map_->BodyLength() <= 0 || height() <= 0) return {-1, -1};
    const long first = view_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = view_.SendScintilla(Sci::SCI_LINESONSCREEN);
    const listing::ListedItem* top = ItemFromLine(*map_, first);
    const listing::ListedItem* bottom = ItemFromLine(*map_, first + std::max(1L, shown));
    if (!top) return {-1, -1};
    const std::int64_t last = bottom ? bottom->offset : map_->BodyLength() - 1;
    return graphics::StripRowsOf(map_->BodyLength(), height(), top->offset, std::max(top->offset, last));
}

void ProgramMapStrip::PaintOn(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width(), height()), QColor(Shade(0)));
    if (rows_.isNull() || rows_.height() != height()) Rebuild();
    if (rows_.isNull()) return;
    // The rows scaled across: the first column the shade, the second the
    // mark's band.
    painter.drawImage(QRect(kMarkBand, 0, width() - kMarkBand, height()), rows_, QRect(0, 0, 1, height()));
    painter.drawImage(QRect(0, 0, kMarkBand, height()), rows_, QRect(1, 0, 1, height()));
    if (!ran_.empty())
        painter.drawImage(QRect(width() - kRanBand, 0, kRanBand, height()), rows_, QRect(2, 0, 1, height()));
    const graphics::StripSpan place = ViewRows();
    if (place.top >= 0) {
        painter.setPen(QPen(QColor(0, 0, 0), 1));
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawRect(QRect(0, place.top, width() - 1, std::max(2, place.bottom - place.top + 1)));
    }
}

void ProgramMapStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintOn(painter);
}

std::int64_t ProgramMapStrip::OffsetAt(int y) const {
    if (!map_ || map_->BodyLength() <= 0 || height() <= 0) return -1;
    return graphics::StripOffsetOf(map_->BodyLength(), height(), y);
}

void ProgramMapStrip::MoveTo(int y) {
    const std::int64_t offset = OffsetAt(y);
    if (offset < 0 || !onMoveTo) return;
    const listing::ListedItem* item = map_->ItemCovering(offset);
    if (!item) return;
    classlib::Dispatch([&] { onMoveTo(item->line); });
    update();
}

void ProgramMapStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MoveTo(event->position().toPoint().y());
}

void ProgramMapStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) MoveTo(event->position().toPoint().y());
}

}  // namespace korpel::ui
